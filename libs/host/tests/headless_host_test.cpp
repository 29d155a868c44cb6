/*
 * Exercises the windowless host's services against real files in a temporary folder: scoped reads
 * and writes, links, special files, cancelled writes, configuration and resource paths, and queued
 * commands. Most tests grant a folder or file through the host's scope, lay out files directly on
 * disk, call a service and compare the rejection text or the resulting bytes. Writes are also
 * judged by what remains in the folder, because a temporary file left behind would change the
 * entry count. The registry of staged files and the default folders are tested on their own at the
 * end.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "errors/exception.hpp"
#include "host/headless_host.hpp"
#include "host/regular_file.hpp"
#include "host/staged_file_registry.hpp"
#include "support/scoped_value.hpp"
#include "support/temp_host.hpp"
#include "version/version.hpp"

namespace ovicraft::host {
namespace {

namespace fs = std::filesystem;
using bytes::Bytes;

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

using namespace std::string_literals;

class HeadlessHostTest : public ::testing::Test, public testing::TempHost<> {
protected:
    // Runs `fn` and returns the text of its HostRejection, or "(no rejection)" when it returns
    // normally. Comparing with that marker therefore checks for success or failure, and comparing
    // with a message checks the exact wording. Another type of exception passes through and fails
    // the test.
    template <class Fn>
    std::string rejection(Fn&& fn) {
        try {
            fn();
        } catch (const HostRejection& e) {
            return e.what();
        }
        return "(no rejection)";
    }
};

TEST_F(HeadlessHostTest, EveryFileServiceRefusesPathsOutsideTheScope) {
    root.write("outside/secret.txt", "secret");
    const auto outside = path("outside/secret.txt");
    // The same file by its plain path, by a climb out of the allowed resources folder, and with
    // doubled slashes.
    const std::string spellings[] = {outside, path("resources/../outside/secret.txt"),
                                     root.str() + "//outside//secret.txt"};
    for (const auto& spelling : spellings) {
        const auto message = rejection([&] { host.readBytes(spelling); });
        // The message repeats the path as the caller spelled it, not its normalised form.
        EXPECT_NE(message.find(spelling), std::string::npos) << message;
        EXPECT_NE(rejection([&] { host.openForReading(spelling); }), "(no rejection)");
        EXPECT_NE(rejection([&] { host.exists(spelling); }), "(no rejection)");
        EXPECT_NE(rejection([&] { host.writeBytes(spelling, text("x")); }), "(no rejection)");
        // By name, the added ".." leads back to the outside folder itself.
        EXPECT_NE(rejection([&] { host.listDirectory(spelling + "/.."); }), "(no rejection)");
        EXPECT_NE(rejection([&] { host.createDirectory(spelling + "_dir"); }), "(no rejection)");
    }
    EXPECT_NE(rejection([&] { host.readBytes("relative/secret.txt"); }), "(no rejection)");
    // The refused writes above must not have changed the file.
    EXPECT_EQ(testing::readFileBytes(outside), text("secret"));
}

TEST_F(HeadlessHostTest, PickedFileIsReadableButNotItsSiblings) {
    root.write("breeds/base.gen", "genome");
    root.write("breeds/other.gen", "other");
    host.scope().allowFile(path("breeds/base.gen"));
    EXPECT_EQ(host.readBytes(path("breeds/base.gen")), text("genome"));
    EXPECT_NE(rejection([&] { host.readBytes(path("breeds/other.gen")); }), "(no rejection)");
    // The spelling starts with the granted file, yet names its sibling once ".." is resolved.
    EXPECT_NE(rejection([&] { host.readBytes(path("breeds/base.gen/../other.gen")); }), "(no rejection)");
}

TEST_F(HeadlessHostTest, CompanionAdmittedThroughAddGnoCanBeRead) {
    root.write("breeds/base.gen", "genome");
    root.write("breeds/base.gno", "notes");
    host.scope().allowFile(path("breeds/base.gen"));
    // Picking the genome does not admit its companion; the refusal here shows that the later read
    // succeeds because of addGno().
    EXPECT_NE(rejection([&] { host.readBytes(path("breeds/base.gno")); }), "(no rejection)");
    EXPECT_TRUE(host.addGno(path("breeds/base.gno")));
    EXPECT_EQ(host.readBytes(path("breeds/base.gno")), text("notes"));
    EXPECT_TRUE(host.isDirectory(path("breeds")));
    EXPECT_FALSE(host.isDirectory(path("breeds/base.gno")));
    // The page's native commands answer an unknown name with a rejection.
    EXPECT_TRUE(std::holds_alternative<CommandRejected>(host.commands().call("nope", nlohmann::json::object())));
}

TEST_F(HeadlessHostTest, PickedFolderGrantsEverythingBelowIt) {
    root.write("proj/a04a.c16", "a");
    root.write("proj/Body Data/a04a.att", "att");
    host.scope().allowDirectory(path("proj"), true);
    EXPECT_EQ(host.readBytes(path("proj/Body Data/a04a.att")), text("att"));
    const auto entries = host.listDirectory(path("proj"));
    // Two direct children: the listing does not descend to a04a.att.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, path("proj/Body Data"));
    EXPECT_EQ(entries[1].path, path("proj/a04a.c16"));
    EXPECT_TRUE(host.exists(path("proj/a04a.c16")));
    EXPECT_FALSE(host.exists(path("proj/missing.c16")));
    // Here a regular file stands where a folder is needed. The system reports that differently
    // from a missing name, but the answer is still a plain false.
    EXPECT_FALSE(host.exists(path("proj/a04a.c16/below")));
    // A path the system cannot take is not a missing file: it says so.
    const auto tooLong = path("proj/" + std::string(5000, 'd'));
    // 5000 characters exceed Linux's limit of 255 bytes for one name.
    EXPECT_EQ(rejection([&] { host.exists(tooLong); }), "Cannot read " + tooLong + ": File name too long");
}

TEST_F(HeadlessHostTest, LinksInsideAPickedFolderAreFollowedButDotDotIsResolvedByName) {
    // The secret lies beside proj and there is none inside it, so the two ways of resolving ".."
    // give different results below.
    root.write("shared/a04a.c16", "shared sprite");
    root.write("secret.txt", "secret");
    fs::create_directories(path("proj"));
    fs::create_directory_symlink(path("shared"), path("proj/shared"));
    host.scope().allowDirectory(path("proj"), true);

    EXPECT_EQ(host.readBytes(path("proj/shared/a04a.c16")), text("shared sprite"));
    ASSERT_EQ(host.listDirectory(path("proj/shared")).size(), 1u);
    // Through the link, ".." would reach the link target's parent; by name it stays in the grant.
    EXPECT_EQ(rejection([&] { host.readBytes(path("proj/shared/../secret.txt")); }),
              "File <" + path("proj/shared/../secret.txt") + "> does not exist");
    // Two steps up from proj/shared leave proj by name, so the scope refuses this one.
    EXPECT_NE(rejection([&] { host.readBytes(path("proj/shared/../../secret.txt")); }), "(no rejection)");
    // The answer lies outside the granted folder: realPath() reports where the link leads.
    EXPECT_EQ(host.realPath(path("proj/shared")), fs::canonical(path("shared")).string());
}

TEST_F(HeadlessHostTest, WritesReplaceFilesAtomically) {
    // The folder does not exist yet; a grant goes by name, so it can come first.
    host.scope().allowDirectory(path("out"), true);
    fs::create_directories(path("out/egg.agents"));
    root.write("out/old.agents", "old content");

    host.writeBytes(path("out/old.agents"), text("new"));
    EXPECT_EQ(testing::readFileBytes(path("out/old.agents")), text("new"));
    // A directory at the target is refused, and a missing parent folder is not created on the way.
    EXPECT_NE(rejection([&] { host.writeBytes(path("out/egg.agents"), text("x")); }), "(no rejection)");
    EXPECT_NE(rejection([&] { host.writeBytes(path("out/missing/x.agents"), text("x")); }), "(no rejection)");

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path("out"))) names.push_back(entry.path().filename());
    // A directory iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"egg.agents", "old.agents"}));  // no temporary left behind
    EXPECT_EQ(fs::status(path("out/old.agents")).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(HeadlessHostTest, ConfigurationDirectoryCanBeCreatedAndUsed) {
    const auto config = host.appConfigDirectory();
    EXPECT_EQ(config, path("config"));
    // Asking for the configuration folder's path does not create it.
    EXPECT_FALSE(host.exists(config));
    host.createDirectory(config, true);
    // With the flag set, a bare name is looked up in the configuration folder. It is absent until
    // writeText(), which takes the same bare name, has made it.
    EXPECT_FALSE(host.exists("ovicraft.config.json", true));
    host.writeText("ovicraft.config.json", "{\"last_project_root\":\"/x\"}");
    EXPECT_TRUE(host.exists("ovicraft.config.json", true));
    EXPECT_EQ(host.readText("ovicraft.config.json"), "{\"last_project_root\":\"/x\"}");
    // A relative name cannot climb out of the configuration folder.
    EXPECT_NE(rejection([&] { host.readText("../../outside.json"); }), "(no rejection)");
}

TEST_F(HeadlessHostTest, ResourcesResolveInsideTheResourceFolderOnly) {
    root.write("resources/genomes/ex47.gen", "builtin");
    const auto resolved = host.resolveResource("genomes/ex47.gen");
    EXPECT_EQ(resolved, path("resources/genomes/ex47.gen"));
    EXPECT_EQ(host.readBytes(resolved), text("builtin"));
    // The path would land in the configuration folder, which the host may use. It is refused all
    // the same, because a resource has to stay below the resource folder.
    EXPECT_NE(rejection([&] { host.resolveResource("../config/x"); }), "(no rejection)");
}

TEST_F(HeadlessHostTest, WindowlessServices) {
    // With no window there is nobody to answer a dialog, so the call fails at once with a message.
    EXPECT_EQ(rejection([&] { host.message("hi", {}); }), "Dialogs are not available without a window");
    EXPECT_EQ(host.platform(), "linux");
    EXPECT_EQ(host.version(), APP_VERSION);
    const auto title = "Ovicraft - v" + std::string(APP_VERSION);
    host.setTitle(title);
    // There is no title bar to show it; the title is kept and can be read back.
    EXPECT_EQ(host.title(), title);
}

// The operating system reads a path up to its first NUL: "secret.txt\0.gno" would be
// granted as a ".gno" file and opened as "secret.txt".
TEST_F(HeadlessHostTest, PathsWithANulByteAreRefusedByEveryService) {
    root.write("dir/secret.txt", "secret");
    // The s suffix keeps the NUL and what follows it; as a plain literal the text would end at the
    // NUL.
    const auto smuggled = path("dir/secret.txt") + "\0.gno"s;
    // addGno() answers false and writes the reason to the diagnostics, where the other services
    // throw.
    EXPECT_FALSE(host.addGno(smuggled));
    EXPECT_NE(diagnostics.str().find("Failed to add gno path Path contains a NUL byte"), std::string::npos)
        << diagnostics.str();

    // Even inside a granted folder, where the scope would otherwise admit the path.
    host.scope().allowDirectory(path("proj"), true);
    root.write("proj/a.c16", "a");
    const auto inside = path("proj/a.c16") + "\0/x"s;
    // The message shows the NUL as a visible backslash and zero, so that printing it does not cut
    // the path short.
    const std::string expected = "Path contains a NUL byte: " + path("proj/a.c16") + "\\0/x";
    // Reads, writes, listings, configuration names, resource names and the grants themselves are
    // tried alike, since each takes a path from its caller.
    const std::function<void()> services[] = {
        [&] { host.readBytes(smuggled); },
        [&] { host.readBytes(inside); },
        [&] { host.openForReading(inside); },
        [&] { host.writeBytes(inside, text("x")); },
        [&] { host.exists(inside); },
        [&] { host.exists("ovicraft.config.json\0x"s, true); },
        [&] { host.createDirectory(inside); },
        [&] { host.listDirectory(path("proj") + "\0"s); },
        [&] { host.realPath(inside); },
        [&] { host.readText("x\0"s); },
        [&] { host.writeText("x\0"s, "x"); },
        [&] { host.resolveResource("genomes/x.gen\0"s); },
        [&] { host.scope().allowFile(inside); },
        [&] { host.scope().allowDirectory(inside, true); },
    };
    for (std::size_t k = 0; k < std::size(services); ++k) {
        // The index in the failure output tells which entry of the table let its path through.
        EXPECT_NE(rejection(services[k]).find("Path contains a NUL byte"), std::string::npos) << "service " << k;
    }
    EXPECT_EQ(rejection([&] { host.readBytes(inside); }), expected);
    // The scope's own check answers false here and does not throw.
    EXPECT_FALSE(host.scope().isAllowed(smuggled));
    // The write to "a.c16\0/x" must not have reached a.c16.
    EXPECT_EQ(testing::readFileBytes(path("proj/a.c16")), text("a"));
}

// A socket file in the folder, made by binding a socket to it.
void makeSocketFile(const std::string& file) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero byte of the cleared address remains to end the
    // path.
    ASSERT_LT(file.size(), sizeof address.sun_path);
    file.copy(address.sun_path, file.size());
    // Binding creates the file. It stays on disk after the descriptor is closed, so no socket
    // needs to be kept open.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << file;
    ::close(fd);
}

TEST_F(HeadlessHostTest, ReadsTakeInRegularFilesOnlyAndNeverBlock) {
    host.scope().allowDirectory(path("proj"), true);
    fs::create_directories(path("proj/folder"));
    // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would
    // hang the test.
    ASSERT_EQ(::mkfifo(path("proj/pipe").c_str(), 0600), 0);
    makeSocketFile(path("proj/socket"));
    // These links carry ordinary sprite and genome names, but lead to devices. The kind has to be
    // judged at the far end of the link, and a read of /dev/zero would never reach an end.
    fs::create_symlink("/dev/zero", path("proj/zero.c16"));
    fs::create_symlink("/dev/null", path("proj/null.gen"));
    const std::pair<std::string, std::string> refused[] = {
        {"proj/pipe", "a FIFO (named pipe)"},
        {"proj/socket", "a socket"},
        {"proj/zero.c16", "a device"},
        {"proj/null.gen", "a device"},
        {"proj/folder", "a directory"},
    };
    for (const auto& [name, kind] : refused) {
        const auto file = path(name);
        // Both ways of reading give the same refusal with the same words.
        EXPECT_EQ(rejection([&] { host.readBytes(file); }),
                  "Cannot read " + path(name) + ": it is " + kind + ", not a regular file");
        EXPECT_EQ(rejection([&] { host.openForReading(file); }),
                  "Cannot read " + path(name) + ": it is " + kind + ", not a regular file");
    }
    EXPECT_EQ(rejection([&] { host.readBytes(path("proj/gone.c16")); }), "File <" + path("proj/gone.c16") + "> does not exist");
    EXPECT_EQ(rejection([&] { host.openForReading(path("proj/gone.c16")); }),
              "File <" + path("proj/gone.c16") + "> does not exist");

    // Listing the folder asks nothing that could wait on the FIFO or the socket.
    const auto entries = host.listDirectory(path("proj"));
    // The FIFO, the socket, the two links and the folder.
    ASSERT_EQ(entries.size(), 5u);
    for (const auto& entry : entries) {
        // The folder alone is marked as a directory; the links to devices are not.
        EXPECT_EQ(entry.isDirectory, entry.path == path("proj/folder")) << entry.path;
    }
}

TEST_F(HeadlessHostTest, AFileLargerThanTheReadCapIsRefusedBeforeItIsRead) {
    host.scope().allowDirectory(path("proj"), true);
    const auto big = path("proj/huge.agents");
    fs::create_directories(path("proj"));
    { std::ofstream(big).put('x'); }
    // One byte past the cap, the smallest size that must be refused.
    fs::resize_file(big, MAX_READ_BYTES + 1);  // sparse: no disk space taken
    EXPECT_EQ(rejection([&] { host.readBytes(big); }), "Cannot read " + big + ": the file is larger than 256 MiB");
    EXPECT_EQ(rejection([&] { host.openForReading(big); }), "Cannot read " + big + ": the file is larger than 256 MiB");
    // Shrunk to 3 bytes, the same file is readable, so its size was the reason for the refusal.
    fs::resize_file(big, 3);
    EXPECT_EQ(host.readBytes(big).size(), 3u);
}

TEST_F(HeadlessHostTest, AFileReadTakesTheMemoryOfItsBytesAndNoMore) {
    // A compile holds every attachment at once: room left over per file adds up with their count.
    host.scope().allowDirectory(path("proj"), true);
    fs::create_directories(path("proj"));
    // The empty file and the single byte are the edge sizes; the larger ones would show a buffer
    // that grew by doubling and kept spare room.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, std::size_t{200000}}) {
        const auto file = path("proj/f" + std::to_string(size));
        { std::ofstream(file, std::ios::binary) << std::string(size, 'q'); }
        const auto bytes = host.readBytes(file);
        EXPECT_EQ(bytes, Bytes(size, 'q'));
        // Equal capacity means that no memory is reserved beyond the content.
        EXPECT_EQ(bytes.capacity(), size);
    }
    // A file whose measured size is 0 but which holds more, as the kernel's own files do, is
    // taken in whole.
    const auto status = readRegularFile("/proc/self/status", "status");
    // The size cannot be known beforehand, as the kernel makes the text when it is read. The
    // result must still hold no spare room.
    EXPECT_GT(status.size(), 0u);
    EXPECT_EQ(status.capacity(), status.size());
    EXPECT_NE(std::string(status.begin(), status.end()).find("VmRSS"), std::string::npos);
}

// Follows links, so it gives the mode of the file at the far end. The mask drops the file type and
// the special bits, leaving numbers such as 0640.
mode_t permissionsOf(const std::string& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

TEST_F(HeadlessHostTest, AFileOpenedForReadingIsReadInOrderAndACutShortFileFailsTheRead) {
    host.scope().allowDirectory(path("proj"), true);
    root.write("proj/a.agents", "0123456789");
    auto file = host.openForReading(path("proj/a.agents"));
    EXPECT_EQ(file.size(), 10u);
    // A read fills the whole span it is given, so the size of `piece` sets how many bytes are
    // taken.
    Bytes piece(3);
    file.read(piece);
    EXPECT_EQ(piece, text("012"));
    // From 7, three bytes end exactly at the size of 10, which is still a complete read.
    file.seek(7);
    file.read(piece);
    EXPECT_EQ(piece, text("789"));
    EXPECT_EQ(file.position(), 10u);

    // Cut short after it was measured: the bytes it promised are not there to read.
    file.seek(4);
    fs::resize_file(path("proj/a.agents"), 5);
    // The read starts at 4 and needs bytes 4 to 6, but the file now ends after byte 4. One byte is
    // there and two are missing, so the read fails instead of returning a short piece.
    EXPECT_EQ(rejection([&] { file.read(piece); }), "Cannot read " + path("proj/a.agents") +
                                                       ": it was cut short while being read, to 5 of the 10 bytes it "
                                                       "had when opened");
}

TEST_F(HeadlessHostTest, WritesGoThroughLinksAndKeepTheReplacedFilesPermissions) {
    host.scope().allowDirectory(path("out"), true);
    // The real file lies outside the granted out folder and is reached through links within it.
    root.write("real/agent.agents", "old");
    ::chmod(path("real/agent.agents").c_str(), 0640);
    fs::create_directories(path("out"));
    fs::create_symlink(path("real/agent.agents"), path("out/link.agents"));
    fs::create_symlink("link.agents", path("out/chain.agents"));  // a relative link to a link
    fs::create_symlink("../real/new.agents", path("out/dangling.agents"));

    // Two links are followed: chain.agents to link.agents, then to real/agent.agents. The rename
    // happens in the real folder, which is why both links survive.
    host.writeBytes(path("out/chain.agents"), text("new"));
    EXPECT_TRUE(fs::is_symlink(path("out/link.agents")));
    EXPECT_TRUE(fs::is_symlink(path("out/chain.agents")));
    EXPECT_EQ(testing::readFileBytes(path("real/agent.agents")), text("new"));
    // The replacement is a new file, so 0640 is there because staging copied the old file's bits.
    EXPECT_EQ(permissionsOf(path("real/agent.agents")), 0640u);

    // A link to a file still to be made makes that file, and stays a link.
    host.writeBytes(path("out/dangling.agents"), text("made"));
    EXPECT_TRUE(fs::is_symlink(path("out/dangling.agents")));
    EXPECT_EQ(testing::readFileBytes(path("real/new.agents")), text("made"));
    // The folder counted is the real one, where the temporary files were made: agent.agents and
    // new.agents are all that remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("real")), fs::directory_iterator()), 2);  // no temporary
}

TEST_F(HeadlessHostTest, WritesRefuseWhatIsNotARegularFileAndLeaveItUntouched) {
    host.scope().allowDirectory(path("out"), true);
    fs::create_directories(path("out/folder.agents"));
    ASSERT_EQ(::mkfifo(path("out/pipe.agents").c_str(), 0600), 0);
    makeSocketFile(path("out/socket.agents"));
    // This link is followed like those to regular files, and the refusal then comes from the
    // device it leads to.
    fs::create_symlink("/dev/null", path("out/null.agents"));
    const std::pair<std::string, std::string> refused[] = {
        {"out/folder.agents", "a directory"},
        {"out/pipe.agents", "a FIFO (named pipe)"},
        {"out/socket.agents", "a socket"},
        {"out/null.agents", "a device"},
    };
    for (const auto& [name, kind] : refused) {
        const auto file = path(name);
        EXPECT_EQ(rejection([&] { host.writeBytes(file, text("x")); }),
                  "Cannot write " + path(name) + ": it is " + kind + ", not a regular file; it was left untouched");
    }
    // Each object must still be of its old kind. A rename would have put a regular file in place
    // of the FIFO or the socket.
    EXPECT_TRUE(fs::is_directory(path("out/folder.agents")));
    EXPECT_TRUE(fs::is_fifo(path("out/pipe.agents")));
    EXPECT_TRUE(fs::is_socket(path("out/socket.agents")));
    EXPECT_TRUE(fs::is_symlink(path("out/null.agents")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The four objects made above and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 4);  // no temporary
}

TEST_F(HeadlessHostTest, SeveralFilesAreWrittenAllOrNone) {
    host.scope().allowDirectory(path("out"), true);
    root.write("out/glyph.c16", "old glyph");
    ASSERT_EQ(::mkfifo(path("out/pipe.png").c_str(), 0600), 0);
    fs::create_symlink("glyph.c16", path("out/alias.png"));

    // An OutputFile holds a view of its bytes, so `sprite` and `png` below are named variables
    // that outlive the calls.
    const auto failure = [&](std::vector<OutputFile> files) { return rejection([&] { host.writeFiles(files); }); };
    const auto sprite = text("new glyph");
    const auto png = text("png");
    // The glyph comes first and can be staged; the FIFO after it fails the set, so the glyph's
    // finished temporary file has to be dropped too.
    EXPECT_NE(failure({{path("out/glyph.c16"), sprite}, {path("out/pipe.png"), png}}).find("not a regular file"),
              std::string::npos);
    EXPECT_NE(failure({{path("out/glyph.c16"), sprite}, {path("out/missing/x.png"), png}}), "(no rejection)");
    // One file named twice, by another spelling or through a link.
    for (const auto& twice : {path("out/./glyph.c16"), path("out/alias.png")}) {
        // The message names the second output as the caller spelled it and the first one it
        // collides with.
        EXPECT_EQ(failure({{path("out/glyph.c16"), sprite}, {twice, png}}),
                  "Cannot write " + twice + ": it is the same file as " + path("out/glyph.c16") +
                      "; each output needs a file of its own");
    }
    EXPECT_EQ(testing::readFileBytes(path("out/glyph.c16")), text("old glyph"));
    // The glyph, the FIFO and the alias. The failed sets above added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 3);  // no temporary

    // The same glyph with a valid partner goes through, so it was the partners that failed the
    // earlier sets.
    EXPECT_EQ(failure({{path("out/glyph.c16"), sprite}, {path("out/preview.png"), png}}), "(no rejection)");
    EXPECT_EQ(testing::readFileBytes(path("out/glyph.c16")), sprite);
    EXPECT_EQ(testing::readFileBytes(path("out/preview.png")), png);
}

TEST_F(HeadlessHostTest, AStopRequestedOnceTheBytesAreStagedLeavesEveryTargetAsItWas) {
    host.scope().allowDirectory(path("out"), true);
    root.write("out/glyph.c16", "old glyph");
    std::stop_source cancel;
    // Requested before the calls start, so the token is already set when commit() looks at it
    // ahead of the first rename.
    cancel.request_stop();
    const auto glyph = text("new glyph");
    const auto png = text("png");
    const std::vector<OutputFile> files{{path("out/glyph.c16"), glyph}, {path("out/new.png"), png}};
    EXPECT_THROW(host.writeFiles(files, cancel.get_token()), CancelledException);
    // Writing a single file obeys the token in the same way.
    EXPECT_THROW(host.writeBytes(path("out/glyph.c16"), glyph, cancel.get_token()), CancelledException);
    EXPECT_EQ(testing::readFileBytes(path("out/glyph.c16")), text("old glyph"));
    // The old glyph is the one entry: new.png was never put in place.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 1);  // no temporary
}

// Calls the removal directly, without a signal, and checks that it touches exactly the files whose
// entries are alive. The second half fills the registry to its limit.
TEST(StagedFileRegistry, RemovesTheFilesItHoldsWhileItHoldsThem) {
    testing::TempDir dir;
    const auto held = dir.write("held.tmp", "x").string();
    const auto other = dir.write("other.tmp", "x").string();
    {
        const StagedFileEntry entry(held);
        // Unlinks the held file but leaves the slot taken; it is the entry's destructor that frees
        // it.
        removeStagedFiles();
        EXPECT_FALSE(fs::exists(held));
        EXPECT_TRUE(fs::exists(other));
        // Written again while the entry still holds the path. Once the entry is gone, the file
        // stands for a finished output that a later removal must spare.
        dir.write("held.tmp", "renamed into place, say");
    }
    removeStagedFiles();
    EXPECT_TRUE(fs::exists(held));

    // Past its capacity the registry holds nothing more, and forgets nothing it holds.
    std::vector<std::unique_ptr<StagedFileEntry>> entries;
    // The first entry has given its slot back, so all 32 are free to be taken here.
    for (std::size_t k = 0; k < MAX_STAGED_FILES; ++k) {
        entries.push_back(std::make_unique<StagedFileEntry>(dir.str() + "/" + std::to_string(k) + ".tmp"));
    }
    // No slot is left for this one, so its path is not recorded and the removal below passes
    // held.tmp by.
    const StagedFileEntry beyond(held);
    // Written after their entries were made, the same order that staging uses.
    for (std::size_t k = 0; k < MAX_STAGED_FILES; ++k) dir.write(std::to_string(k) + ".tmp", "x");
    removeStagedFiles();
    EXPECT_TRUE(fs::exists(held));
    // The entry that found no room must not have pushed out one that was already held.
    for (std::size_t k = 0; k < MAX_STAGED_FILES; ++k) EXPECT_FALSE(fs::exists(dir.str() + "/" + std::to_string(k) + ".tmp"));
}

TEST(DefaultHostFolders, ConfigurationFollowsXdgConfigHome) {
    // The variable's value becomes the parent folder, and the application's identifier is added
    // below it.
    const testing::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(defaultHostFolders().appConfig, "/tmp/xdg-test/com.quillfern.ovicraft");
    // The XDG rules accept absolute paths only, so a relative value is ignored and the default
    // .config folder is used.
    xdg.set("relative/ignored");
    EXPECT_TRUE(defaultHostFolders().appConfig.ends_with("/.config/com.quillfern.ovicraft"));
    EXPECT_FALSE(defaultHostFolders().resource.empty());
}

// The headless host declares its pool after the command handler, so add_gno calls still
// queued when the host goes are answered while the handler and the scope exist.
TEST(HeadlessHost, AnswersQueuedCommandsBeforeItGoes) {
    ovicraft::testing::TempDir root;
    std::ostringstream diagnostics;
    std::mutex mutex;
    // Declared outside the block, as are the mutex and the diagnostics, so that they outlive the
    // host: its destructor may still be delivering answers that use them.
    std::vector<std::string> answers;
    {
        HeadlessHost host{ovicraft::testing::hostFoldersIn(root), diagnostics};
        for (int k = 0; k < 50; ++k) {
            host.commands().handle("add_gno", {{"path", root.str() + "/g" + std::to_string(k)}},
                                   [&](CommandAnswer answer) {
                                       // Answers may arrive on the pool's threads, so adding to
                                       // the shared list is guarded.
                                       std::lock_guard lock(mutex);
                                       const auto* value = std::get_if<nlohmann::json>(&answer);
                                       // A successful add_gno answers JSON true, which dump()
                                       // turns into the text "true". A rejection is the other
                                       // alternative and is recorded as such.
                                       answers.push_back(value ? value->dump() : "rejected");
                                   });
        }
    }
    // Exactly 50 answers: one lost in shutdown would shorten the list, and one given twice would
    // lengthen it. The lock is no longer needed, as the host is gone.
    EXPECT_EQ(answers, std::vector<std::string>(50, "true"));
    // A refused path would have left a line here, as addGno() does for a path with a NUL.
    EXPECT_EQ(diagnostics.str(), "");
}

}  // namespace
}  // namespace ovicraft::host
