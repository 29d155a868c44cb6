/*
 * Checks the file system that passes its work to the host: the exact text and type of its
 * failures, what it answers for paths outside the granted folder, and how it treats special paths.
 * Many expectations compare failureOf, which gives the exception's type name and message as one
 * string, so a reworded message fails here. Existence checks and listings turn host failures into
 * plain answers, while reads and writes throw. Paths with a NUL byte are refused by all operations
 * tried, in this class and in the overlay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>

#include "support/failure_of.hpp"
#include "support/log_capture.hpp"
#include "vfs/tests/vfs_fixture.hpp"

namespace ovicraft::vfs {
namespace {

using ovicraft::testing::failureOf;

class UnscopedTest : public ::testing::Test, public VfsFixture {};

TEST_F(UnscopedTest, ReadsAndItsFailures) {
    root.write("proj/a04a.c16", "sprite");
    std::filesystem::create_directories(path("proj/Body Data"));
    EXPECT_EQ(disk->read(path("proj/a04a.c16")), text("sprite"));
    EXPECT_EQ(disk->readAsStreamReader(path("proj/a04a.c16")).bytes(6), text("sprite"));

    const auto missing = path("proj/missing.c16");
    // The wording differs slightly between operations, such as "File: <" here and "File <" for the
    // stream reader, and is compared to the letter.
    EXPECT_EQ(failureOf([&] { disk->read(missing); }),
              "FileNotFoundException: Cannot read bytes. File: <" + missing + "> does not exist");
    // The text alone does not prove that callers can catch this type, so that is checked
    // separately.
    EXPECT_THROW(disk->read(missing), FileNotFoundException);
    EXPECT_EQ(failureOf([&] { disk->readAsStreamReader(missing); }),
              "FileNotFoundException: Cannot open read stream. File <" + missing + "> does not exist");
    const auto folder = path("proj/Body Data");
    EXPECT_EQ(failureOf([&] { disk->read(folder); }),
              "NotAFileException: Cannot read bytes. File <" + folder + "> is a directory");
    EXPECT_THROW(disk->read(folder), NotAFileException);
    EXPECT_EQ(failureOf([&] { disk->readAsStreamReader(folder); }),
              "NotAFileException: Cannot open read stream. File <" + folder + "> is a directory");
    EXPECT_EQ(failureOf([&] { disk->write(folder, text("x")); }),
              "NotAFileException: Write failed. File <" + folder + "> is a directory");

    EXPECT_EQ(disk->readHead(path("proj/a04a.c16"), 3).bytes, text("spr"));
    // Reading only the head reports failures in the same words as a full read.
    EXPECT_EQ(failureOf([&] { disk->readHead(missing, 3); }),
              "FileNotFoundException: Cannot read bytes. File: <" + missing + "> does not exist");
    EXPECT_EQ(failureOf([&] { disk->readHead(folder, 3); }),
              "NotAFileException: Cannot read bytes. File <" + folder + "> is a directory");
    // A file that is there but cannot be read fails as the host says.
    const auto pipe = path("proj/pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Both ways of reading must pass the host's own message on, since the pipe exists and is no
    // directory.
    const std::vector<std::function<void()>> reads{[&] { disk->read(pipe); }, [&] { disk->readHead(pipe, 3); }};
    for (const auto& read : reads) {
        EXPECT_EQ(failureOf(read), "HostRejection: Cannot read " + pipe + ": it is a FIFO (named pipe), not a regular file");
    }
}

TEST_F(UnscopedTest, OutOfScopeExistenceChecksAnswerFalseAndLog) {
    // Has to exist before the check below, whose log entry it collects.
    ovicraft::testing::LogCapture log;
    root.write("secret.txt", "s");
    EXPECT_FALSE(disk->fileExists(path("secret.txt")));
    // Taken before the read further down, which makes an existence check of its own when it fails
    // and would add a second entry.
    const auto errors = log.messages("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to check file exists: HostRejection: ")) << errors[0];
    // The host's refusal is reported as a missing file, because the existence check that explains
    // the failure answers false outside the granted folder.
    EXPECT_THROW(disk->read(path("secret.txt")), FileNotFoundException);
}

TEST_F(UnscopedTest, DirectoriesAskTheNativeCommand) {
    root.write("proj/a.c16", "a");
    EXPECT_TRUE(disk->isDirectory(path("proj")));
    EXPECT_FALSE(disk->isDirectory(path("proj/a.c16")));
    EXPECT_TRUE(disk->isDirectory(path("proj/nothing/")));  // a trailing separator is enough
    // Resource paths are never folders, whatever they name.
    EXPECT_FALSE(disk->isDirectory("resource:genomes"));
    EXPECT_FALSE(disk->isDirectory(path("proj/nothing")));
    // The question about a path that does not exist leaves a note in the host's diagnostics, while
    // the caller just gets false.
    EXPECT_NE(diagnostics.str().find("Error checking is dir; "), std::string::npos);
}

TEST_F(UnscopedTest, WriteAndAppendThroughTheHost) {
    const auto file = path("proj/out.agents");
    disk->write(file, text("ab"));
    // Appending to an existing file keeps "ab" in front; the later write without the flag replaces
    // everything.
    disk->write(file, text("cd"), true);
    EXPECT_EQ(ovicraft::testing::readFileBytes(file), text("abcd"));
    disk->write(file, text("x"));
    EXPECT_EQ(ovicraft::testing::readFileBytes(file), text("x"));
}

TEST_F(UnscopedTest, PathsWithANulByteAreRefusedBeforeUse) {
    using namespace std::string_literals;
    root.write("proj/a.c16", "a");
    // The s suffix keeps the bytes after the NUL, which a plain literal would lose. Passed on as a
    // C string, this path would end at the NUL and name the existing a.c16.
    const auto smuggled = path("proj/a.c16") + "\0.gno"s;
    const std::function<void()> operations[] = {
        [&] { disk->read(smuggled); },
        [&] { disk->readAsStreamReader(smuggled); },
        [&] { disk->fileExists(smuggled); },
        [&] { disk->isDirectory(smuggled); },
        [&] { disk->write(smuggled, text("x")); },
        [&] { disk->makeDirectory(smuggled); },
        [&] { disk->getChildrenNonRecursive(path("proj") + "\0"s); },
        [&] { disk->canonicalPath(smuggled); },
        [&] { disk->listAllFiles(path("proj") + "\0"s); },
        [&] { overlay.read(smuggled); },
        [&] { overlay.fileExists(smuggled); },
        [&] { overlay.isDirectory(smuggled); },
        [&] { overlay.write(smuggled, text("x")); },
        [&] { overlay.set("x\0.gen"s, text("x")); },
        [&] { overlay.getChildrenNonRecursive(path("proj") + "\0"s); },
    };
    for (std::size_t k = 0; k < std::size(operations); ++k) {
        try {
            operations[k]();
            ADD_FAILURE() << "operation " << k;
        } catch (const FileException& e) {
            // 26 is the length of the expected prefix including its final blank; the path that
            // follows is not compared.
            EXPECT_EQ(std::string(e.what()).substr(0, 26), "Path contains a NUL byte: ") << "operation " << k;
        }
    }
    // The refused write and set must not have left an entry in memory, and the file named by the
    // part before the NUL must be unchanged.
    EXPECT_EQ(overlay.getVirtualFileList(), std::vector<std::string>{});
    EXPECT_EQ(ovicraft::testing::readFileBytes(path("proj/a.c16")), text("a"));
}

TEST_F(UnscopedTest, ResourcePathsResolveInTheResourceFolder) {
    // The host resolves resource paths in the "resources" folder of the temporary root, which
    // needs no grant like the one for "proj".
    root.write("resources/genomes/ex47.gen", "builtin");
    EXPECT_TRUE(disk->fileExists("resource:genomes/ex47.gen"));
    EXPECT_TRUE(disk->fileExists("Resource:/genomes/ex47.gen"));
    EXPECT_EQ(disk->read("resource:genomes/ex47.gen"), text("builtin"));
    EXPECT_EQ(overlay.read("resource:genomes/ex47.gen"), text("builtin"));
    // Climbing out of the resource folder is answered with false and not with an exception.
    EXPECT_FALSE(disk->fileExists("resource:../proj/x"));
}

TEST_F(UnscopedTest, TildePathsCannotBeExpanded) {
    EXPECT_EQ(failureOf([&] { disk->read("~/a.gen"); }), "Exception: Cannot expand tilde in path in browser");
}

TEST_F(UnscopedTest, ListingFailuresAnswerTheFolderOrNothing) {
    // No value means the folder does not exist, which differs from a folder without entries.
    EXPECT_EQ(disk->getChildrenNonRecursive(path("proj/none")), std::nullopt);
    root.write("proj/file.c16", "f");
    // A file cannot be listed but exists: the listing is the path itself.
    EXPECT_EQ(disk->getChildrenNonRecursive(path("proj/file.c16")),
              (std::vector<DirEntry>{{path("proj/file.c16"), std::nullopt, std::nullopt}}));
}

}  // namespace
}  // namespace ovicraft::vfs
