/*
 * Checks which paths a file access scope admits: those under its fixed folders, and those granted
 * later as single files or as folders. Each test builds its own scope, adds grants and asks about
 * paths just inside and just outside them. The paths are plain strings that need not exist on
 * disk, and one test grants and asks from two threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/file_access_scope.hpp"

namespace ovicraft::host {
namespace {

FileAccessScope makeScope() { return FileAccessScope(ScopeFolders{"/res", "/cfg/ovi", "/log"}); }

TEST(FileAccessScope, FixedPatterns) {
    const auto scope = makeScope();
    for (const char* path : {"/res", "/res/genomes/ex47.gen", "/res/a/b/c/d", "/cfg/ovi", "/cfg/ovi/",
                             "/cfg/ovi/ovicraft.config.json", "/cfg/ovi/a/b", "/log", "/log/run.log"}) {
        EXPECT_TRUE(scope.isAllowed(path)) << path;
    }
    // /resx and /cfg/ovix/a share a folder's leading letters but not its whole name, and /log/a/b
    // lies one level deeper than the log folder allows.
    for (const char* path : {"/", "/etc/passwd", "/log/a/b", "/cfg", "/cfg/other", "/cfg/ovix/a", "/resx",
                             "/res/../etc/passwd", "/cfg/ovi/../../etc/passwd"}) {
        EXPECT_FALSE(scope.isAllowed(path)) << path;
    }
}

TEST(FileAccessScope, PickedFileGrantsExactlyThatFile) {
    auto scope = makeScope();
    scope.allowFile("/home/u/breeds/base.gen");
    EXPECT_TRUE(scope.isAllowed("/home/u/breeds/base.gen"));
    EXPECT_TRUE(scope.isAllowed("/home/u//breeds/./base.gen"));
    // The third path starts with the granted one but resolves to its sibling other.gen.
    for (const char* path : {"/home/u/breeds/base.gno", "/home/u/breeds", "/home/u/breeds/base.gen/../other.gen",
                             "/home/u/breeds/base.gen/x"}) {
        EXPECT_FALSE(scope.isAllowed(path)) << path;
    }
}

TEST(FileAccessScope, PickedFolders) {
    auto scope = makeScope();
    // The flag decides the depth: true admits everything below proj, false admits flat and its
    // direct children, so flat/sub/a.c16 is refused below.
    scope.allowDirectory("/home/u/proj", true);
    scope.allowDirectory("/home/u/flat/", false);
    for (const char* path : {"/home/u/proj", "/home/u/proj/Body Data/a04a.att", "//home//u/proj/x/y/z/w/v.c16",
                             "/home/u/flat", "/home/u/flat/a.c16"}) {
        EXPECT_TRUE(scope.isAllowed(path)) << path;
    }
    for (const char* path : {"/home/u/proj/../etc/passwd", "/home/u/projx/a", "/home/u", "/home/u/flat/sub/a.c16",
                             "/home/u/proj/../../../etc/passwd"}) {
        EXPECT_FALSE(scope.isAllowed(path)) << path;
    }
}

TEST(FileAccessScope, FolderNamesAreLiteralNotGlobs) {
    // Were the star read as a pattern, /rx/a would be admitted.
    FileAccessScope scope(ScopeFolders{"/r*", "/cfg", "/log"});
    EXPECT_TRUE(scope.isAllowed("/r*/a"));
    EXPECT_FALSE(scope.isAllowed("/rx/a"));
}

TEST(FileAccessScope, ComponentGlobs) {
    // A star may stand for no characters at all.
    EXPECT_TRUE(matchesComponent("*", ""));
    EXPECT_TRUE(matchesComponent("*.gen", "a.gen"));
    EXPECT_TRUE(matchesComponent("a*b*c", "aXbYc"));
    EXPECT_FALSE(matchesComponent("a*b*c", "aXbY"));
    EXPECT_FALSE(matchesComponent("*.gen", "a.gno"));
}

TEST(FileAccessScope, GrantsAndChecksFromSeveralThreads) {
    auto scope = makeScope();
    std::atomic<int> wrong = 0;
    {
        std::jthread granting([&] {
            for (int k = 0; k < 2000; ++k) scope.allowFile("/picked/" + std::to_string(k) + ".gno");
        });
        std::jthread checking([&] {
            for (int k = 0; k < 2000; ++k) {
                if (scope.isAllowed("/etc/" + std::to_string(k))) ++wrong;
            }
        });
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_TRUE(scope.isAllowed("/picked/1999.gno"));
}

}  // namespace
}  // namespace ovicraft::host
