/*
 * Pins the lexical path rules with tables of inputs and results. No file has to exist; only the
 * relative case depends on where the test runs.
 */
#include <gtest/gtest.h>

#include "paths/normalised_path.hpp"

namespace ovicraft::paths {
namespace {

TEST(NormalisedPath, ResolvesByName) {
    // The table covers ".." at the root, where it vanishes, and at the start of a relative path,
    // where it stays. The last row shows that backslashes do not separate components.
    const std::pair<std::string, std::string> cases[] = {
        {"/a/./b//c/", "/a/b/c"}, {"/a/../../b", "/b"}, {"/", "/"},       {"//", "/"},
        {"/a/b/..", "/a"},        {"a/../../b", "../b"}, {"./a/", "a"},    {"a/..", "."},
        {"../../a/./b", "../../a/b"},                    {"a\\..\\b", "a\\..\\b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(lexicallyNormal(in), out) << in;
    EXPECT_EQ(normalisedAbsolutePath("/x/../y"), "/y");
    // The current directory is unknown to the test, so only the two ends of the result are
    // checked.
    EXPECT_TRUE(normalisedAbsolutePath("relative/x").ends_with("/relative/x"));
    EXPECT_TRUE(normalisedAbsolutePath("relative/x").starts_with("/"));
}

TEST(NormalisedPath, SameOrBelowComparesWholeComponents) {
    EXPECT_TRUE(isSameOrBelow("/a/b", "/a"));
    EXPECT_TRUE(isSameOrBelow("/a", "/a"));
    EXPECT_TRUE(isSameOrBelow("/anything", "/"));
    // A plain prefix comparison would accept this pair.
    EXPECT_FALSE(isSameOrBelow("/ab", "/a"));
    EXPECT_FALSE(isSameOrBelow("/a", "/a/b"));
}

// A backslash is part of a Linux file name, never a separator.
TEST(NormalisedPath, SplitsFolderAndFileNameAtTheLastSlash) {
    const struct {
        std::string path, folder, name;
    } cases[] = {
        {"agent.txt", ".", "agent.txt"},
        {"/agent.txt", "/", "agent.txt"},
        {"src/sub/agent.txt", "src/sub", "agent.txt"},
        {"a\\b.txt", ".", "a\\b.txt"},
        {"src/", "src", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderPartOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNamePartOf(c.path), c.name) << c.path;
    }
}

TEST(NulByte, IsFoundAnywhereAndShownInTheMessage) {
    using namespace std::string_literals;
    // The string literal suffix keeps the bytes after the NUL; a plain literal would be cut off
    // there.
    EXPECT_TRUE(containsNulByte("/dir/secret.txt\0.gno"s));
    EXPECT_TRUE(containsNulByte("\0"s));
    EXPECT_FALSE(containsNulByte("/dir/secret.txt"));
    EXPECT_EQ(nulBytePathMessage("/d/s.txt\0.gno"s), "Path contains a NUL byte: /d/s.txt\\0.gno");
}

}  // namespace
}  // namespace ovicraft::paths
