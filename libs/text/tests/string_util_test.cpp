/*
 * Checks the text helpers on the cases where they could take too much or too little: repeated
 * suffixes, other letter case, blank input and bytes outside ASCII.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "text/string_util.hpp"

namespace ovicraft::text {
namespace {

TEST(StringUtil, EnsureEndsWith) {
    EXPECT_EQ(ensureEndsWith("/a", '/'), "/a/");
    EXPECT_EQ(ensureEndsWith("/a/", '/'), "/a/");
    EXPECT_EQ(ensureEndsWith("egg", ".agents"), "egg.agents");
    EXPECT_EQ(ensureEndsWith("egg.agents", ".agents"), "egg.agents");
}

TEST(StringUtil, EnsureNotEndsWith) {
    EXPECT_EQ(ensureNotEndsWith("Glyph.c16", ".c16"), "Glyph");
    // The suffix is compared with its case, so ".C16" does not count as ".c16" and stays.
    EXPECT_EQ(ensureNotEndsWith("Glyph.C16", ".c16"), "Glyph.C16");
    EXPECT_EQ(ensureNotEndsWith(".c16", ".c16"), "");
    EXPECT_EQ(ensureNotEndsWith("", ".c16"), "");
    EXPECT_EQ(ensureNotEndsWith("a.c16.c16", ".c16"), "a.c16");
}

TEST(StringUtil, TrimTakesTheGivenCharactersOffBothEndsOnly) {
    // Each case holds the text, the characters to remove and the result. The characters form a
    // set, not a sequence: " :" takes off any mix of blanks and colons, while a listed character
    // between kept ones stays, as the dot in "a.b" shows.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {" \t a b \r\n", std::string(WHITE_SPACE), "a b"},
        {" \t\n ", std::string(WHITE_SPACE), ""},
        {"", std::string(WHITE_SPACE), ""},
        {": :norn.spotted: ", " :", "norn.spotted"},
        {"..a.b..", ".", "a.b"},
    };
    for (const auto& [text, chars, expected] : cases) EXPECT_EQ(trim(text, chars), expected) << text;
    EXPECT_EQ(trim("  x "), "x");
}

TEST(StringUtil, NullIfEmpty) {
    EXPECT_EQ(nullIfEmpty(std::nullopt), std::nullopt);
    EXPECT_EQ(nullIfEmpty(std::string("")), std::nullopt);
    EXPECT_EQ(nullIfEmpty(std::string(" \t\n")), std::nullopt);
    // The blanks around a real text survive, as only the decision looks at white space.
    EXPECT_EQ(nullIfEmpty(std::string(" a ")), " a ");
}

TEST(StringUtil, IsBlankAndLowerCaseKeepAllButAsciiLetters) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \t\r\n\v\f"));
    EXPECT_FALSE(isBlank(" a "));
    // NUL is not white space; the explicit length is needed because a plain literal would end
    // before it.
    EXPECT_FALSE(isBlank(std::string_view("\0", 1)));
    // Only A to Z change: UTF-8 bytes and the Latin-1 range are never touched.
    EXPECT_EQ(toLowerAscii("A04Q.C16 \xC3\x89t\xE9"), "a04q.c16 \xC3\x89t\xE9");
    EXPECT_EQ(toLowerAscii('Z'), 'z');
    // '[' directly follows 'Z' in ASCII, so this pins the upper end of the range.
    EXPECT_EQ(toLowerAscii('['), '[');
}

}  // namespace
}  // namespace ovicraft::text
