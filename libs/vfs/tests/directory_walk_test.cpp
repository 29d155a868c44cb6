/*
 * Builds small trees in a temporary folder and checks what a recursive walk reports: the order of
 * entries, which folder links it follows, which entries are regular files and when it stops.
 * Expected results are exact ordered lists, so a change in sibling order breaks them as surely as
 * a lost entry. Situations a plain disk cannot produce on demand come from small FileSystem and
 * host subclasses that override the listing call, while the walk stays the inherited one.
 * Cancellation is tried at three moments: before the walk, between two listings and while the host
 * is answering.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "bytes/io_exception.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "vfs/tests/vfs_fixture.hpp"

namespace ovicraft::vfs {
namespace {

namespace fs = std::filesystem;

class WalkTest : public ::testing::Test, public VfsFixture {
protected:
    // Strips the folder prefix, so "<temp>/proj/l1/b04a.c16" becomes "l1/b04a.c16". An entry
    // outside "proj" keeps its full path and so shows up in a failed comparison instead of being
    // shortened into something plausible.
    std::vector<std::string> relative(const std::vector<std::string>& entries) const {
        std::vector<std::string> out;
        const auto prefix = path("proj/");
        for (const auto& entry : entries) out.push_back(entry.starts_with(prefix) ? entry.substr(prefix.size()) : entry);
        return out;
    }
};

// A name without an extension yields an empty optional and is rejected; the comparison ignores
// ASCII case.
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
    // Siblings come in name order and a folder follows its own contents: inside l2, everything
    // below "l3" comes first, then "l1/l2/l3" itself, then "l1/l2/z.att", and only then "l1/l2".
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
    // The filter drops folders from the result without stopping the descent: "l1" has no extension
    // and is gone, yet the file five levels below it is still found.
    EXPECT_EQ(relative(overlay.listAllFiles(path("proj"), true, isC16)),
              (std::vector<std::string>{"a04a.c16", "l1/b04a.c16", "l1/l2/l3/l4/l5/c04a.c16"}));
    // Without recursion "l1" is reported as an entry and nothing below it.
    EXPECT_EQ(relative(disk->listAllFiles(path("proj"), false)), (std::vector<std::string>{"a04a.c16", "l1"}));
}

TEST_F(WalkTest, FolderLinksAreFollowedInsideTheFolderAndOutOnlyWhenAskedFor) {
    root.write("shared/s04a.c16", "");
    root.write("proj/sub/a04a.c16", "");
    fs::create_directory_symlink(path("shared"), path("proj/shared"));
    // This link points back to the walked folder, so following it blindly would never end.
    fs::create_directory_symlink(path("proj"), path("proj/sub/up"));
    // "again" and "sub" are the same folder, and "again" sorts first, so the walk enters it under
    // that name.
    fs::create_directory_symlink(path("proj/sub"), path("proj/again"));
    // With default options a link is followed only while its target lies inside the walked folder.
    // "shared" leads outside and "again/up" leads to a folder already being walked, so both appear
    // as entries without contents.
    const auto inside = disk->walk(path("proj"), {});
    std::vector<std::string> paths;
    for (const auto& entry : inside.entries) paths.push_back(entry.path);
    // "sub" was walked as "again": its contents come once.
    EXPECT_EQ(relative(paths), (std::vector<std::string>{"again/a04a.c16", "again/up", "again", "shared", "sub"}));
    // Only the link leading out is reported here; links to folders already visited are not.
    EXPECT_EQ(relative(inside.linksNotFollowed), (std::vector<std::string>{"shared"}));

    const auto out = disk->walk(path("proj"), {.followLinksOut = true});
    EXPECT_TRUE(out.linksNotFollowed.empty());
    EXPECT_EQ(out.entries.front().path, path("proj/again/a04a.c16"));
    // Index 3 because the contents of "again" (its file and "up") and "again" itself take 0 to 2,
    // and "shared" now has its contents in front of it.
    EXPECT_EQ(out.entries.at(3).path, path("proj/shared/s04a.c16"));

    // Bounded by another folder: the walked folder itself may lie outside it.
    EXPECT_EQ(disk->walk(path("proj/shared"), {.within = path("proj")}).linksNotFollowed,
              (std::vector<std::string>{path("proj/shared")}));
}

TEST_F(WalkTest, AFanOfLinksAndALinkToTheRootStaySmall) {
    // Each level holds two links to the next: 2^16 paths lead to the deepest folder.
    constexpr int DEPTH = 16;
    // The bound is inclusive: 17 folders, l0 to l16. The link loop below stops one earlier,
    // because l16 has no next level to point to and holds the only file.
    for (int level = 0; level <= DEPTH; ++level) fs::create_directories(path("proj/l" + std::to_string(level)));
    root.write("proj/l" + std::to_string(DEPTH) + "/a04a.c16", "");
    for (int level = 0; level < DEPTH; ++level) {
        const auto next = path("proj/l" + std::to_string(level + 1));
        fs::create_directory_symlink(next, path("proj/l" + std::to_string(level) + "/x"));
        fs::create_directory_symlink(next, path("proj/l" + std::to_string(level) + "/y"));
    }
    // Following this link would walk the entire disk; it must stay a single entry.
    fs::create_directory_symlink("/", path("proj/disk"));
    // The expected size is 17 folders, 2 * 16 = 32 "x" and "y" links, the one file and the "disk"
    // link: 51 entries.
    const auto listing = disk->walk(path("proj"), {});
    // Each folder once, each link once as an entry.
    EXPECT_EQ(listing.entries.size(), static_cast<std::size_t>((DEPTH + 1) + 2 * DEPTH + 1 + 1));
    // Counting by extension leaves open under which of the many link paths the file is reported;
    // it matters only that it comes once.
    EXPECT_EQ(std::ranges::count_if(listing.entries, [](const DirEntry& e) { return isC16(e.path); }), 1);
    EXPECT_EQ(relative(listing.linksNotFollowed), (std::vector<std::string>{"disk"}));
}

TEST_F(WalkTest, EntriesTellWhichAreRegularFiles) {
    root.write("proj/a04a.c16", "a");
    root.write("real.c16", "r");
    // A folder with a sprite-like name shows that the flag comes from the entry's kind and not
    // from its extension.
    fs::create_directories(path("proj/b04a.c16"));
    // A link to a regular file counts as regular, while the next one, whose target does not exist,
    // does not.
    fs::create_symlink(path("proj/a04a.c16"), path("proj/c04a.c16"));
    fs::create_symlink(path("proj/gone.c16"), path("proj/d04a.c16"));
    ASSERT_EQ(::mkfifo(path("proj/e04a.c16").c_str(), 0600), 0);
    // The C++ escape stands for one backslash, which on this platform is an ordinary character in
    // a file name and separates nothing.
    root.write("proj/junk\\f04a.c16", "j");
    std::vector<std::pair<std::string, bool>> regular;
    for (const auto& entry : disk->walk(path("proj"), {}).entries) {
        // The flag is optional; an entry whose kind is unknown counts as not regular.
        regular.emplace_back(relative({entry.path}).front(), entry.isRegularFile.value_or(false));
    }
    EXPECT_EQ(regular, (std::vector<std::pair<std::string, bool>>{{"a04a.c16", true},
                                                                   {"b04a.c16", false},
                                                                   {"c04a.c16", true},
                                                                   {"d04a.c16", false},
                                                                   {"e04a.c16", false},
                                                                   {"junk\\f04a.c16", true}}));
    // The name with a backslash still names its own file.
    EXPECT_EQ(disk->read(path("proj/junk\\f04a.c16")), text("j"));
}

// A file system whose listing of a folder answers that folder again.
class SelfListing final : public FileSystem {
public:
    bool fileExists(const std::string&) override { return true; }
    // Any path but "/top/file" is a folder, so the walk has reason to enter "/top/stuck".
    bool isDirectory(const std::string& p) override { return p != "/top/file"; }
    bytes::Bytes read(const std::string&) override { return {}; }
    void write(const std::string&, bytes::ByteSpan, bool) override {}
    void makeDirectory(const std::string&, bool) override {}
    std::optional<std::vector<DirEntry>> getChildrenNonRecursive(const std::string& d, const std::stop_token&) override {
        if (d == "/top") return std::vector<DirEntry>{{"/top/file", {}, {}}, {"/top/stuck", {}, {}}};
        // The folder is its own only child, the same shape UnscopedFileSystem answers for a path
        // that exists but cannot be listed.
        return std::vector<DirEntry>{{d, {}, {}}};
    }
    bool isVirtualFileSystem() const override { return false; }
    // Without canonical paths the walk cannot recognise the repeated folder by its real location.
    std::optional<std::string> canonicalPath(const std::string&) override { return std::nullopt; }
    std::string typeName() const override { return "SelfListing"; }
};

TEST(DirectoryWalk, AFolderThatListsItselfContributesOnlyItself) {
    SelfListing fs;
    // "/top/stuck" comes twice: once as the child in its own listing and once as the folder that
    // closes its contents. A third would mean the walk had entered it again.
    EXPECT_EQ(fs.listAllFiles("/top"), (std::vector<std::string>{"/top/file", "/top/stuck", "/top/stuck"}));
}

TEST_F(WalkTest, StrictChecksWhenPathsMustBeAbsolute) {
    // The fixture starts with this switch off; the checks on blank and relative paths below are
    // made with it on.
    VfsSwitches::pathsMustBeAbsolute = true;
    EXPECT_THROW(disk->listAllFiles(" "), IOException);
    EXPECT_THROW(disk->listAllFiles("relative"), PathNotAbsoluteException);
    // The root is recognised in POSIX form and as a drive, with either slash, either letter case
    // and a doubled slash.
    for (const char* rootPath : {"/", "C:\\", "c://"}) {
        try {
            disk->listAllFiles(rootPath);
            ADD_FAILURE() << rootPath;
        } catch (const IOException& e) {
            EXPECT_STREQ(e.what(), "Cannot search for file(s) in unbounded file system root directory");
        }
    }
    // Only the recursive search of a root is refused; listing its direct children is allowed.
    EXPECT_NO_THROW(disk->listAllFiles("/", false));
}

TEST_F(WalkTest, CancellationStopsTheWalk) {
    root.write("proj/a/b.c16", "");
    std::stop_source stop;
    // The stop is requested before the call, so the walk must notice a token that is already set
    // when it starts.
    stop.request_stop();
    EXPECT_THROW(disk->listAllFiles(path("proj"), true, {}, stop.get_token()), CancelledException);
}

// The disk, with a hook that runs after each directory listing.
class ListingHook final : public FileSystem {
public:
    // Keeps only a reference to the disk, which must outlive the hook.
    ListingHook(FileSystem& disk, std::function<void()> afterListing)
        : disk_(disk), afterListing_(std::move(afterListing)) {}
    bool fileExists(const std::string& p) override { return disk_.fileExists(p); }
    bool isDirectory(const std::string& p) override { return disk_.isDirectory(p); }
    bytes::Bytes read(const std::string& p) override { return disk_.read(p); }
    void write(const std::string& p, bytes::ByteSpan d, bool a) override { disk_.write(p, d, a); }
    void makeDirectory(const std::string& p, bool r) override { disk_.makeDirectory(p, r); }
    std::optional<std::vector<DirEntry>> getChildrenNonRecursive(const std::string& d,
                                                              const std::stop_token& stop) override {
        auto children = disk_.getChildrenNonRecursive(d, stop);
        // Counted before the hook runs, so the hook sees a number that includes the listing just
        // made.
        ++listings;
        afterListing_();
        return children;
    }
    bool isVirtualFileSystem() const override { return false; }
    std::optional<std::string> canonicalPath(const std::string& p) override { return disk_.canonicalPath(p); }
    std::string typeName() const override { return "ListingHook"; }

    int listings = 0;

private:
    FileSystem& disk_;
    std::function<void()> afterListing_;
};

TEST_F(WalkTest, AWalkStoppedMidRunEndsAtTheNextEntry) {
    root.write("proj/l1/l2/l3/l4/l5/a.c16", "");
    root.write("proj/m1/b.c16", "");
    std::stop_source stop;
    // The lambda refers to the object it is being passed to. That works because it is only called
    // from a listing, after construction has finished.
    ListingHook walked(*disk, [&] {
        // The first listing is "proj" and the second "proj/l1". The disk has already returned its
        // entries when the stop is requested, so it is the walk that must notice, before it lists
        // "l2" as a third.
        if (walked.listings == 2) stop.request_stop();
    });
    EXPECT_THROW(walked.listAllFiles(path("proj"), true, {}, stop.get_token()), CancelledException);
    EXPECT_EQ(walked.listings, 2);  // nothing listed once stopped
}

// A host whose listing asks the walk to stop while it answers.
class HostStoppingInItsListing final : public host::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    // The stop comes before the entries are gathered, yet the host still answers normally. The
    // file system must therefore check the token after the host returns.
    std::vector<host::DirEntry> listDirectory(const std::string& directory) override {
        stop.request_stop();
        return HeadlessHost::listDirectory(directory);
    }
    std::stop_source stop;
};

TEST(DirectoryWalk, AListingStoppedWhileTheHostAnswersRaisesTheCancellation) {
    ovicraft::testing::TempHost<HostStoppingInItsListing> temp;
    // The folder needs an entry, because getChildrenNonRecursive checks the token once for each
    // entry it converts.
    temp.root.write("proj/a.c16", "");
    temp.host.scope().allowDirectory(temp.path("proj"), true);
    UnscopedFileSystem disk(temp.host);
    // The cancellation must arrive as itself and not be turned into the fallback that answers an
    // unlistable folder with its own path.
    EXPECT_THROW(disk.listAllFiles(temp.path("proj"), true, {}, temp.host.stop.get_token()), CancelledException);
}

TEST_F(WalkTest, FifosAndSocketsAreListedWithoutBlockingAndRefusedWhenRead) {
    root.write("proj/a04a.c16", "a");
    ASSERT_EQ(::mkfifo(path("proj/pipe.c16").c_str(), 0600), 0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminator; stopping one byte short leaves the last zero of the cleared
    // structure in place. The path has to fit in sun_path, or the socket would be created under a
    // shortened name.
    path("proj/socket.att").copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket's file, which stays in the folder after the descriptor is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    EXPECT_EQ(relative(overlay.listAllFiles(path("proj"))),
              (std::vector<std::string>{"a04a.c16", "pipe.c16", "socket.att"}));
    // Nothing ever writes to the pipe, so a plain blocking open for reading would hang here; the
    // host has to refuse by file kind first.
    for (const auto* name : {"proj/pipe.c16", "proj/socket.att"}) {
        try {
            overlay.read(path(name));
            ADD_FAILURE() << name;
        } catch (const host::HostRejection& e) {
            EXPECT_NE(std::string(e.what()).find(", not a regular file"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ovicraft::vfs
