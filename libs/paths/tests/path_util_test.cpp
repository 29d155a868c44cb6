/*
 * Tables of paths with the exact results of joining, splitting and separator detection. Many rows
 * mix slash styles or sit at an edge such as a root, an empty string or a lone dot, so a change to
 * one rule tends to show up as a single named row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "paths/path_util.hpp"

namespace ovicraft::paths {
namespace {

using Opt = std::optional<std::string>;
const Opt absent = std::nullopt;

TEST(PathUtilCombine, JoinsAndResolvesNesting) {
    struct Case {
        std::vector<std::string_view> components;
        std::string expected;
    };
    // Rows with one component show that "." and ".." are left alone there, while rows with several
    // have them resolved. In the row with three "..", the first removes "a", the second is kept
    // and the third removes it, which leaves "/".
    const Case cases[] = {
        {{}, ""},
        {{"/dummy.cos", ".."}, "/"},
        {{"/", "a.gen"}, "/a.gen"},
        {{"", "a.gen"}, "/a.gen"},
        {{"/a", "..", "..", ".."}, "/"},
        {{"/home/u/proj/", "Body Data"}, "/home/u/proj/Body Data"},
        {{"/a/b", "../c"}, "/a/c"},
        {{"a", ".."}, "a/.."},
        {{"/", ".."}, "/.."},
        {{"/a", "./b/"}, "/a/b/"},
        {{"/a//b", "c"}, "/a//b/c"},
        {{"/home/u", "/abs"}, "/home/u/abs"},
        {{"/a", "b\\c"}, "/a/b/c"},
        {{"C:\\x", "y"}, "C:\\x\\y"},
        {{"C:\\x\\", "y", "z.gen"}, "C:\\x\\y\\z.gen"},
        {{"/a/b/../c"}, "/a/b/../c"},
        {{"a\\b/c"}, "a/b/c"},
        {{"~/a"}, "~/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathUtil::combine(std::span(c.components)), c.expected)
            << (c.components.empty() ? "(none)" : c.components.front());
    }
}

TEST(PathUtilCombine, RefusesToExpandTilde) {
    // "~/a" is refused here only because a second component follows; alone it is returned
    // unchanged in the table above.
    for (const auto& components : std::vector<std::vector<std::string_view>>{{"~"}, {"~", "a"}, {"~/a", "b"}}) {
        try {
            PathUtil::combine(std::span(components));
            // Reached only if combine returns normally, so a missing exception fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "no failure for " << components.front();
        } catch (const Exception& failure) {
            EXPECT_STREQ(failure.what(), "Cannot expand tilde in path in browser");
        }
    }
}

TEST(PathUtilSplitting, TableOfTellingInputs) {
    struct Case {
        std::string path;
        Opt last;
        Opt parent;
        Opt stem;
        Opt extension;
    };
    // Each path goes through all four splitters, so a row also shows where they differ. "/home/u/"
    // has an empty last component but no stem, and ".gen" has an extension but no stem.
    const Case cases[] = {
        {"/home/u/a.c16", "a.c16", "/home/u/", "a", "c16"},
        {"/home/u/", "", "/home/", absent, absent},
        {"a.c16", "a.c16", absent, "a", "c16"},
        {"/", "", absent, absent, absent},
        {"", absent, absent, absent, absent},
        {" ", absent, absent, absent, absent},
        {"C:\\x\\y.gen", "y.gen", "C:\\x\\", "y", "gen"},
        {"dir\\file", "file", "dir\\", "file", absent},
        {".gen", ".gen", absent, absent, "gen"},
        {"x.", "x.", absent, "x", absent},
        {"a.b.c", "a.b.c", absent, "a.b", "c"},
        {"/x.y/z", "z", "/x.y/", "z", absent},
        {"name.GEN", "name.GEN", absent, "name", "GEN"},
        {"C:\\", "", "C:\\", absent, absent},
        {"/a/My\\ Breed/b", "b", "/a/My Breed/", "b", absent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathUtil::getLastPathComponent(c.path), c.last) << '"' << c.path << '"';
        EXPECT_EQ(PathUtil::getWithoutLastPathComponent(c.path), c.parent) << '"' << c.path << '"';
        EXPECT_EQ(PathUtil::getFileNameWithoutExtension(c.path), c.stem) << '"' << c.path << '"';
        EXPECT_EQ(PathUtil::getExtension(c.path), c.extension) << '"' << c.path << '"';
    }
}

TEST(PathUtilSplitting, NullIfBlankTurnsAnEmptyLastComponentIntoAbsent) {
    // The same path is tried with both flag values, because only the flag separates an absent
    // component from an empty one.
    EXPECT_EQ(PathUtil::getLastPathComponent("/home/u/", true), absent);
    EXPECT_EQ(PathUtil::getLastPathComponent("/home/u/", false), "");
    EXPECT_EQ(PathUtil::getLastPathComponent("/home/u/a", true), "a");
}

TEST(PathUtilSeparators, SeparatorOfAPath) {
    // The escaped space and parentheses make "/" the answer, while the mixed path without an
    // escape gives a backslash.
    const std::pair<std::string, char> cases[] = {
        {"", '/'},       {"C:\\x", '\\'},      {"a/b\\ c", '/'}, {"a/b\\(1\\)", '/'},
        {"a/b\\c", '\\'}, {"a\\b", '\\'},       {"a/b", '/'},     {"plain", '/'},
    };
    for (const auto& [path, separator] : cases) EXPECT_EQ(PathUtil::separatorOf(path), separator) << path;

    // The free function is given the same mixed path to pin that it answers differently from
    // separatorOf.
    EXPECT_EQ(pathSeparator("a/b\\c"), '/');
    EXPECT_EQ(pathSeparator("plain"), '/');
    EXPECT_EQ(pathSeparator("a\\b"), '\\');
}

TEST(PathUtilIsAbsolute, Table) {
    for (const char* path : {"/x", "~/x", "C:\\x", "C:/x", "c://x"}) EXPECT_TRUE(PathUtil::isAbsolute(path)) << path;
    for (const char* path : {"x/y", "~x", "C:x", "", "1:/x"}) EXPECT_FALSE(PathUtil::isAbsolute(path)) << path;
}

}  // namespace
}  // namespace ovicraft::paths
