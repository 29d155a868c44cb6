/*
 * Pins down how RelativeFileSystem turns a path into one for the file system it wraps, and when it
 * refuses. The first test calls resolve alone, so its paths need not exist. The other two work on
 * a project folder with generated files layered above it, and send reads, writes and attachment
 * lookups through names relative to the root. A path that leaves a confined root surfaces as an
 * IOException.
 */
#include <gtest/gtest.h>

#include "bytes/io_exception.hpp"
#include "compile/relative_file_system.hpp"
#include "compile/tests/project_files.hpp"
#include "pray/tests/pray_fixture.hpp"

namespace ovicraft::compile {
namespace {

using pray::fixtures::text;
using testing::ProjectFiles;

// Confinement is judged on the cleaned-up path, component by component and ignoring case, but an
// accepted absolute path comes back exactly as spelled. So "/HOME/U/P/sub/./a.c16" passes under
// "/home/u/p" unchanged, while "/home/u/pp/x.c16" is refused although it starts with the same
// characters. Without confinement "../x.c16" climbs from "/home/u/p" to "/home/u/x.c16".
TEST(RelativeFileSystem, ResolvesAgainstTheRootAndKeepsInsideItWhenAsked) {
    ProjectFiles files;
    const struct {
        const char* root;
        bool subFoldersOnly;
        const char* path;
        const char* resolved;  // nullptr: refused
    } cases[] = {
        {"/", false, "norn.gen", "/norn.gen"},
        {"", false, "norn.gen", "/norn.gen"},
        {"/", false, "/home/u/p/../x.c16", "/home/u/p/../x.c16"},
        {"/home/u/p", true, "/home/u/p/a04a.c16", "/home/u/p/a04a.c16"},
        {"/home/u/p", true, "/HOME/U/P/sub/./a.c16", "/HOME/U/P/sub/./a.c16"},
        {"/home/u/p", true, "/home/u/p", "/home/u/p"},
        {"/home/u/p/", true, "/home/u/p/x", "/home/u/p/x"},
        {"/home/u/p", true, "sub/a.c16", "/home/u/p/sub/a.c16"},
        {"/home/u/p", true, "/home/u/p/../x.c16", nullptr},
        {"/home/u/p", true, "/home/u/pp/x.c16", nullptr},
        {"/home/u/p", true, "/etc/passwd", nullptr},
        {"/home/u/p", true, "../x.c16", nullptr},
        {"/home/u/p", true, "sub/../../p2/x", nullptr},
        {"/home/u/p", false, "../x.c16", "/home/u/x.c16"},
        {"/home/u/p", true, "/home//u/p/x.c16", "/home//u/p/x.c16"},
        {"proj", true, "sub/a.c16", "proj/sub/a.c16"},
        {"proj", true, "../x.c16", nullptr},
        {"/", true, "~/x.c16", nullptr},
        {"", true, "/a/b.c16", "/a/b.c16"},
        {"/home/u/p", true, "/home/u/p/sub/../../p2/x", nullptr},
    };
    for (const auto& c : cases) {
        const RelativeFileSystem relative(files.overlay, c.root, c.subFoldersOnly);
        if (c.resolved != nullptr) {
            EXPECT_EQ(relative.resolve(c.path), c.resolved) << c.root << " " << c.path;
            continue;
        }
        try {
            relative.resolve(c.path);
            ADD_FAILURE() << c.root << " " << c.path;
        } catch (const IOException& failure) {
            // The message names the root as the caller gave it, so a relative root such as "proj"
            // is not expanded.
            EXPECT_EQ(std::string(failure.what()), std::string("Cannot access PRAY files outside root path: ") + c.root);
        }
    }
}

TEST(RelativeFileSystem, EveryOperationReachesTheFileSystemBeneath) {
    ProjectFiles files;
    RelativeFileSystem relative(files.overlay, files.root.str(), true);
    relative.makeDirectory("sub/deeper");
    relative.write("sub/deeper/x.txt", text("caf\xE9"));
    EXPECT_EQ(relative.read("sub/deeper/x.txt"), text("caf\xE9"));
    EXPECT_EQ(*relative.readShared("sub/deeper/x.txt"), text("caf\xE9"));
    // The lone byte E9 is not valid UTF-8; reading as text has to decode it as a single-byte
    // character, while read and readShared return it untouched.
    EXPECT_EQ(relative.readAsText("sub/deeper/x.txt"), "caf\u00e9");
    EXPECT_TRUE(relative.fileExists("sub/deeper/x.txt"));
    EXPECT_TRUE(relative.isFile("sub/deeper/x.txt"));
    EXPECT_FALSE(relative.isFile("sub/deeper"));
    EXPECT_FALSE(relative.isFile("sub/none.txt"));
    EXPECT_TRUE(relative.isDirectory("sub"));
    EXPECT_FALSE(relative.fileExists("none"));
    EXPECT_THROW(relative.write("../escape.txt", text("x")), IOException);
}

TEST(RelativeFileSystem, AttachmentsAreNamedRelativeToTheRoot) {
    ProjectFiles files;
    files.onDisk("sub/a04a.c16", text("sprite"));
    files.inMemory("norn.gen", text("genome"));
    RelativeFileSystem relative(files.overlay, files.root.str(), true);
    const auto attachments = relative.attachments();
    EXPECT_TRUE(attachments.exists("sub/a04a.c16"));
    EXPECT_EQ(*attachments.read("sub/a04a.c16"), text("sprite"));
    EXPECT_FALSE(attachments.exists("sub/none.c16"));
    EXPECT_THROW(attachments.read("sub/none.c16"), FileNotFoundException);
    // A name outside the root throws even from exists; false is kept for a missing file inside it.
    EXPECT_THROW(attachments.exists("../outside.c16"), IOException);

    // With "/" as root the bare name resolves to "/norn.gen", and the read must still find the
    // generated file held as "norn.gen".
    RelativeFileSystem atTop(files.overlay, "/", false);
    EXPECT_EQ(*atTop.attachments().read("norn.gen"), text("genome"));
}

}  // namespace
}  // namespace ovicraft::compile
