#include <gtest/gtest.h>

#include <filesystem>

#include "bytes/io_exception.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "vfs/tests/vfs_fixture.hpp"

namespace ovicraft::vfs {
namespace {

namespace fs = std::filesystem;

class WalkTest : public ::testing::Test, public VfsFixture {
protected:
    std::vector<std::string> relative(const std::vector<std::string>& entries) const {
        std::vector<std::string> out;
        const auto prefix = path("proj/");
        for (const auto& entry : entries) out.push_back(entry.starts_with(prefix) ? entry.substr(prefix.size()) : entry);
        return out;
    }
};

bool isC16(const std::string& entry) {
    const auto extension = paths::PathUtil::getExtension(entry);
    return extension && text::toLowerAscii(*extension) == "c16";
}

TEST_F(WalkTest, ContentsComeRightBeforeTheirDirectoryFiveLevelsDeep) {
    root.write("proj/a04a.c16", "");
    root.write("proj/l1/b04a.c16", "");
    root.write("proj/l1/l2/l3/l4/l5/c04a.c16", "");
    root.write("proj/l1/l2/l3/l4/l5/notes.txt", "");
    root.write("proj/l1/l2/z.att", "");
    const std::vector<std::string> expected = {
        "a04a.c16",
        "l1/b04a.c16",
        "l1/l2/l3/l4/l5/c04a.c16",
        "l1/l2/l3/l4/l5/notes.txt",
        "l1/l2/l3/l4/l5",
        "l1/l2/l3/l4",
        "l1/l2/l3",
        "l1/l2/z.att",
        "l1/l2",
        "l1",
    };
    EXPECT_EQ(relative(disk->listAllFiles(path("proj"))), expected);
    EXPECT_EQ(relative(overlay.listAllFiles(path("proj"), true, isC16)),
              (std::vector<std::string>{"a04a.c16", "l1/b04a.c16", "l1/l2/l3/l4/l5/c04a.c16"}));
    EXPECT_EQ(relative(disk->listAllFiles(path("proj"), false)), (std::vector<std::string>{"a04a.c16", "l1"}));
}

TEST_F(WalkTest, LinksAreFollowedButALoopIsNotWalkedAgain) {
    root.write("shared/s04a.c16", "");
    root.write("proj/sub/a04a.c16", "");
    fs::create_directory_symlink(path("shared"), path("proj/shared"));
    fs::create_directory_symlink(path("proj"), path("proj/sub/up"));
    EXPECT_EQ(relative(disk->listAllFiles(path("proj"))),
              (std::vector<std::string>{"shared/s04a.c16", "shared", "sub/a04a.c16", "sub/up", "sub"}));
}

// A file system whose listing of a folder answers that folder again.
class SelfListing final : public FileSystem {
public:
    bool fileExists(const std::string&) override { return true; }
    bool isDirectory(const std::string& p) override { return p != "/top/file"; }
    bytes::Bytes read(const std::string&) override { return {}; }
    void write(const std::string&, bytes::ByteSpan, bool) override {}
    void makeDirectory(const std::string&, bool) override {}
    std::optional<std::vector<std::string>> getChildrenNonRecursive(const std::string& d,
                                                                 const std::stop_token&) override {
        if (d == "/top") return std::vector<std::string>{"/top/file", "/top/stuck"};
        return std::vector<std::string>{d};
    }
    bool isVirtualFileSystem() const override { return false; }
    std::optional<std::string> canonicalPath(const std::string&) override { return std::nullopt; }
    std::string typeName() const override { return "SelfListing"; }
};

TEST(DirectoryWalk, AFolderThatListsItselfContributesOnlyItself) {
    SelfListing fs;
    EXPECT_EQ(fs.listAllFiles("/top"), (std::vector<std::string>{"/top/file", "/top/stuck", "/top/stuck"}));
}

TEST_F(WalkTest, StrictChecksWhenPathsMustBeAbsolute) {
    VfsSwitches::pathsMustBeAbsolute = true;
    EXPECT_THROW(disk->listAllFiles(" "), IOException);
    EXPECT_THROW(disk->listAllFiles("relative"), PathNotAbsoluteException);
    for (const char* rootPath : {"/", "C:\\", "c://"}) {
        try {
            disk->listAllFiles(rootPath);
            ADD_FAILURE() << rootPath;
        } catch (const IOException& e) {
            EXPECT_STREQ(e.what(), "Cannot search for file(s) in unbounded file system root directory");
        }
    }
    EXPECT_NO_THROW(disk->listAllFiles("/", false));
}

TEST_F(WalkTest, CancellationStopsTheWalk) {
    root.write("proj/a/b.c16", "");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(disk->listAllFiles(path("proj"), true, {}, stop.get_token()), CancelledException);
}

}  // namespace
}  // namespace ovicraft::vfs
