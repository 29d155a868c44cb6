/*
 * Checks the overlay that holds files in memory above a disk file system, together with the key
 * and resource path helpers. A lookup tries memory first and falls through to the disk on a miss,
 * so the tests often change or delete the disk copy behind the overlay to tell which side
 * answered. Writes to an absolute path reach both sides, except streamed ones, which leave no copy
 * in memory. Listings and directory checks combine the two sides, and the last test runs a writer
 * and a reader against one overlay at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "vfs/resource_path.hpp"
#include "vfs/tests/vfs_fixture.hpp"

namespace ovicraft::vfs {
namespace {



class OverlayTest : public ::testing::Test, public VfsFixture {};

// An absent listing becomes the marker "(absent)", so a comparison can tell it from a listing that
// exists but is empty.
std::vector<std::string> childPaths(const std::optional<std::vector<DirEntry>>& children) {
    std::vector<std::string> paths;
    if (!children) return {"(absent)"};
    for (const auto& child : *children) paths.push_back(child.path);
    return paths;
}

TEST(MemoryKey, BareSlashedAndSchemedNamesShareOneKey) {
    EXPECT_EQ(memoryKey("norn.gen"), "memory:/norn.gen");
    EXPECT_EQ(memoryKey("/norn.gen"), "memory:/norn.gen");
    EXPECT_EQ(memoryKey("memory:/norn.gen"), "memory:/norn.gen");
    // An absolute path already has its slash and only gains the scheme, so generated files can be
    // filed under real disk paths.
    EXPECT_EQ(memoryKey("/home/u/a.c16"), "memory:/home/u/a.c16");
}

TEST(ResourcePath, RecognisedTrimmedAndWithoutCase) {
    EXPECT_TRUE(isResourcePath(" Resource:genomes/ex47.gen"));
    // The scheme must come first once blanks are trimmed; after a slash it is part of an ordinary
    // path.
    EXPECT_FALSE(isResourcePath("/resource:x"));
    EXPECT_EQ(resourceRelativePath("resource:/genomes/ex47.gen"), "genomes/ex47.gen");
    EXPECT_EQ(resourceRelativePath("RESOURCE:genomes/ex47.gen "), "genomes/ex47.gen");
    // Exactly one slash after the colon is dropped, so the second one stays in the result.
    EXPECT_EQ(resourceRelativePath("resource://x"), "/x");
    EXPECT_EQ(resourceRelativePath("/x"), std::nullopt);
}

TEST_F(OverlayTest, InMemoryFilesAreFoundByTheirExactKey) {
    overlay.set("norn.gen", true, std::make_shared<BinaryFile>("norn.gen", text("genome")));
    EXPECT_EQ(overlay.read("norn.gen"), text("genome"));
    EXPECT_EQ(overlay.read("/norn.gen"), text("genome"));
    EXPECT_TRUE(overlay.fileExists("/norn.gen"));
    // Keys are compared with their case, unlike the name matching that has to be asked for.
    EXPECT_FALSE(overlay.fileExists("/NORN.gen"));
    EXPECT_THROW(overlay.read("/NORN.gen"), FileNotFoundException);
}

TEST_F(OverlayTest, SettingAgainUnderTheSameNameDisposesTheFirst) {
    auto first = std::make_shared<BinaryFile>("glyph.c16", text("one"));
    auto second = std::make_shared<BinaryFile>("glyph.c16", text("two"));
    overlay.set("glyph.c16", true, first);
    overlay.set("glyph.c16", true, second);
    // Replacing an entry disposes the old file even though the test still holds a pointer to it,
    // so other holders can see that it is out of date.
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(overlay.read("glyph.c16"), text("two"));
    // The second set replaced the entry under the same key and did not add another.
    EXPECT_EQ(overlay.getVirtualFileList(), std::vector<std::string>{"memory:/glyph.c16"});
}

TEST_F(OverlayTest, ADisposedFileCountsAsAMissAndFallsThroughToDisk) {
    root.write("proj/a.gen", "from disk");
    auto file = std::make_shared<BinaryFile>("a.gen", text("memory"));
    overlay.set(path("proj/a.gen"), false, file);
    EXPECT_EQ(overlay.read(path("proj/a.gen")), text("memory"));
    // Disposed through the test's own pointer: the overlay shares the object and must look at its
    // state on each read.
    file->dispose();
    EXPECT_EQ(overlay.read(path("proj/a.gen")), text("from disk"));
}

TEST_F(OverlayTest, NameMatchingOnlyWhereAsked) {
    // In this mode the folder and the letter case of the requested path are both ignored, for
    // every file in the overlay.
    FileSystemWithInputFiles byName(disk, NameMatching::FileNameOnly);
    byName.set("Glyph.c16", text("g"));
    EXPECT_EQ(byName.read("/some/where/glyph.C16"), text("g"));

    // The last argument turns name matching on for this one file; "plain.c16" stays reachable by
    // its exact key only, which "/x/plain.c16" is not.
    overlay.set("flagged.c16", text("f"), true);
    overlay.set("plain.c16", text("p"));
    EXPECT_EQ(overlay.read("/x/FLAGGED.c16"), text("f"));
    EXPECT_THROW(overlay.read("/x/plain.c16"), FileNotFoundException);
}

TEST_F(OverlayTest, WritingAnAbsolutePathStoresOnDiskAndInMemory) {
    const auto out = path("proj/egg.agents");
    overlay.write(out, text("PRAY"));
    EXPECT_EQ(ovicraft::testing::readFileBytes(out), text("PRAY"));
    // With the disk copy removed, whatever is still found must come from memory.
    std::filesystem::remove(out);
    EXPECT_TRUE(overlay.fileExists(out));
    EXPECT_EQ(overlay.read(out), text("PRAY"));

    // The disk file is gone at this point, so the leading "PRAY" in the result can only have come
    // from the copy in memory.
    overlay.write(out, text("+more"), true);
    EXPECT_EQ(overlay.read(out), text("PRAY+more"));
    overlay.write("bare.txt", text("only in memory"));
    EXPECT_EQ(overlay.read("bare.txt"), text("only in memory"));
}

// A file written in pieces is listed as written, but no copy of it is kept: its reads are the
// disk's, and a producer's failure leaves neither file nor entry.
TEST_F(OverlayTest, AStreamedWriteIsReadFromDiskAndKeepsNoCopy) {
    const auto out = path("proj/egg.agents");
    const auto pieces = [](const bytes::ByteSink& sink) {
        sink(text("PR"));
        sink(text("AY"));
    };
    overlay.writeStreamUnlessStopped(out, pieces, {});
    EXPECT_EQ(ovicraft::testing::readFileBytes(out), text("PRAY"));
    EXPECT_EQ(overlay.read(out), text("PRAY"));
    // Changed behind the overlay's back: a copy kept in memory would still answer "PRAY".
    root.write("proj/egg.agents", "changed on disk");
    EXPECT_EQ(overlay.read(out), text("changed on disk"));

    const auto failed = path("proj/failed.agents");
    // Fails after the first piece, when some output has already been handed over.
    const auto failing = [](const bytes::ByteSink& sink) {
        sink(text("PR"));
        throw host::HostRejection("the attachment went away");
    };
    EXPECT_THROW(overlay.writeStreamUnlessStopped(failed, failing, {}), host::HostRejection);
    EXPECT_FALSE(overlay.fileExists(failed));
    // Counts the entries of "proj"; the one expected is egg.agents from the first half.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("proj")), std::filesystem::directory_iterator()),
              1);  // no temporary file either

    // A bare name has no disk beneath: it is kept in memory as any written file is.
    overlay.writeStreamUnlessStopped("bare.txt", pieces, {});
    EXPECT_EQ(overlay.read("bare.txt"), text("PRAY"));
}

TEST_F(OverlayTest, AFailedHostWriteKeepsTheMemoryCopyAndPropagates) {
    // Only "proj" is granted, so the host refuses this write.
    const auto outside = path("elsewhere/egg.agents");
    EXPECT_THROW(overlay.write(outside, text("x")), host::HostRejection);
    // The disk side answers false for a path outside the granted folder, so this true comes from
    // memory.
    EXPECT_TRUE(overlay.fileExists(outside));
}

TEST_F(OverlayTest, DirectoriesAndChildrenIncludeMemoryFiles) {
    root.write("proj/a04a.c16", "a");
    // Nothing is created on disk; the folder "gen" exists only because a key lies below it.
    overlay.set(path("proj/gen/norn.gen"), text("g"));
    overlay.set("top.gen", text("t"));
    EXPECT_TRUE(overlay.isDirectory(path("proj/gen")));
    // Folders implied by memory files are matched without regard to case, although the files
    // themselves are not.
    EXPECT_TRUE(overlay.isDirectory(path("PROJ/GEN")));
    EXPECT_TRUE(overlay.isDirectory(path("proj")));
    EXPECT_FALSE(overlay.isDirectory(path("proj/a04a.c16")));

    // The disk can list "proj", and its listing stands: the folder "gen", known only from memory,
    // is not added.
    EXPECT_EQ(childPaths(overlay.getChildrenNonRecursive(path("proj"))), (std::vector<std::string>{path("proj/a04a.c16")}));
    EXPECT_EQ(childPaths(overlay.getChildrenNonRecursive(path("proj/gen"))),
              std::vector<std::string>{path("proj/gen/norn.gen")});
    // Stored under "memory:/top.gen", the file comes back with a leading slash. The generated file
    // deeper down is not a direct child and stays out.
    EXPECT_EQ(childPaths(overlay.getChildrenNonRecursive("/")), std::vector<std::string>{"/top.gen"});
}

// A folder that holds only generated files lists them, the walk from it finds them, and
// isDirectory agrees with the listing wherever generated files lie below a disk entry.
TEST_F(OverlayTest, AFolderHoldingOnlyGeneratedFilesListsThemAndAgreesWithIsDirectory) {
    overlay.set(path("proj/gen/norn.gen"), text("g"));
    overlay.set(path("proj/gen/norn.gno"), text("n"));
    // "data" is a regular file on disk and at the same time the parent of a generated file.
    root.write("proj/data", "a disk file with generated files filed below it");
    overlay.set(path("proj/data/x.att"), text("x"));

    const auto onlyInMemory = overlay.getChildrenNonRecursive(path("proj/gen"));
    ASSERT_TRUE(onlyInMemory);
    EXPECT_EQ(childPaths(onlyInMemory), (std::vector<std::string>{path("proj/gen/norn.gen"), path("proj/gen/norn.gno")}));
    EXPECT_EQ(overlay.listAllFiles(path("proj/gen")), childPaths(onlyInMemory));

    // Its parent lists what the disk holds; the disk file is a directory here, as isDirectory says.
    const auto parent = overlay.getChildrenNonRecursive(path("proj"));
    ASSERT_TRUE(parent);
    ASSERT_EQ(childPaths(parent), std::vector<std::string>{path("proj/data")});
    // The disk alone would say false here; the overlay corrects the flag so that a walk relying on
    // it agrees with isDirectory.
    EXPECT_EQ(parent->front().isDirectory, std::optional<bool>(true));
    EXPECT_TRUE(overlay.isDirectory(path("proj/data")));
    EXPECT_TRUE(overlay.isDirectory(path("proj/gen")));
}

TEST_F(OverlayTest, StrictAbsolutePathsRefuseRelativeMisses) {
    VfsSwitches::pathsMustBeAbsolute = true;
    overlay.set("norn.gen", text("g"));
    // Memory is asked before the absolute path rule applies, so a bare name that hits is still
    // served.
    EXPECT_EQ(overlay.read("norn.gen"), text("g"));
    EXPECT_THROW(overlay.read("missing.gen"), PathNotAbsoluteException);
    // An existence check answers a relative miss with false, where a read throws.
    EXPECT_FALSE(overlay.fileExists("missing.gen"));
}

TEST_F(OverlayTest, StaysConsistentUnderTwoThreads) {
    constexpr int rounds = 500;
    {
        // Both threads are joined at the end of the inner block, so the final count is taken when
        // neither is running.
        std::jthread writer([&] {
            for (int k = 0; k < rounds; ++k) {
                // The names repeat every 20 rounds, so most calls replace and dispose a file the
                // reader may be using.
                overlay.set("g" + std::to_string(k % 20) + ".c16", true,
                            std::make_shared<BinaryFile>("g.c16", bytes::Bytes(64, static_cast<std::uint8_t>(k))));
            }
        });
        std::jthread reader([&] {
            for (int k = 0; k < rounds; ++k) {
                // The leading slash leads to the same key as the writer's bare name.
                const auto name = "/g" + std::to_string(k % 20) + ".c16";
                if (overlay.fileExists(name)) {
                    try {
                        const auto bytes = overlay.readShared(name);
                        // Every version has 64 bytes, so any other size would mean a half-replaced
                        // file was seen.
                        EXPECT_EQ(bytes->size(), 64u);
                    } catch (const FileNotFoundException&) {
                        // replaced and disposed between the two calls: a miss, never torn data
                    }
                }
                // The results are ignored; these calls only make the reader go over the whole set
                // of files while it is changing.
                overlay.getVirtualFileList();
                overlay.isDirectory("/x");
            }
        });
    }
    // 500 rounds over 20 names leave 20 entries.
    EXPECT_EQ(overlay.getVirtualFileList().size(), 20u);
}

}  // namespace
}  // namespace ovicraft::vfs
