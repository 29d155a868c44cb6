/*
 * Pins down how the suffix helpers and nullIfEmpty treat repeated, missing and blank input.
 */
#include <gtest/gtest.h>

#include "paths/string_util.hpp"

namespace ovicraft::paths {
namespace {

TEST(StringUtil, EnsureEndsWith) {
    EXPECT_EQ(ensureEndsWith("/a", '/'), "/a/");
    EXPECT_EQ(ensureEndsWith("/a/", '/'), "/a/");
    EXPECT_EQ(ensureEndsWith("egg", ".agents"), "egg.agents");
    EXPECT_EQ(ensureEndsWith("egg.agents", ".agents"), "egg.agents");
}

TEST(StringUtil, EnsureNotEndsWith) {
    EXPECT_EQ(ensureNotEndsWith("Glyph.c16", ".c16"), "Glyph");
    // The suffix match is case-sensitive, so ".C16" stays.
    EXPECT_EQ(ensureNotEndsWith("Glyph.C16", ".c16"), "Glyph.C16");
    EXPECT_EQ(ensureNotEndsWith(".c16", ".c16"), "");
    EXPECT_EQ(ensureNotEndsWith("", ".c16"), "");
    // One call removes a single suffix, not every repetition.
    EXPECT_EQ(ensureNotEndsWith("a.c16.c16", ".c16"), "a.c16");
}

TEST(StringUtil, NullIfEmpty) {
    EXPECT_EQ(nullIfEmpty(std::nullopt), std::nullopt);
    EXPECT_EQ(nullIfEmpty(std::string("")), std::nullopt);
    EXPECT_EQ(nullIfEmpty(std::string(" \t\n")), std::nullopt);
    // Blank text counts as empty, yet text with content keeps its surrounding spaces.
    EXPECT_EQ(nullIfEmpty(std::string(" a ")), " a ");
}

}  // namespace
}  // namespace ovicraft::paths
