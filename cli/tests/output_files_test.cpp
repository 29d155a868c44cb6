// What every command's outputs promise: all or none, nothing at a target destroyed, one
// file per output, the permissions a new or replaced file gets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "genetics/tests/genome_fixture.hpp"
#include "project_fixture.hpp"
#include "sprite_fixtures.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli::testing {
namespace {

namespace fs = std::filesystem;
using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

// Counts the direct entries of a folder by walking to the end iterator, which is a
// default-constructed one. Folders, links, FIFOs and names with a leading dot count as one each,
// so a leftover temporary file shows up. A missing folder throws.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Follows links and keeps only the nine read, write and execute bits, dropping the file type. If
// the file cannot be read the test is marked as failed and, the structure being zeroed, 0 comes
// back.
unsigned permissionsOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

// The sprite's target is usable in every case and only the preview's is at fault, so a sprite
// written before the preview was checked would be noticed.
TEST(CommandOutputs, AGlyphWhosePreviewCannotBeWrittenLeavesNoSpriteEither) {
    TempDir dir;
    const auto source = dir.write("head.c16", numberedC16(10)).string();
    const Bytes earlier{'o', 'l', 'd'};
    const auto out = dir.write("out/glyph.c16", earlier).string();
    const auto fresh = dir.str() + "/out/fresh.c16";
    fs::create_directories(dir.path() / "out/folder.png");
    ASSERT_EQ(::mkfifo((dir.str() + "/out/pipe.png").c_str(), 0600), 0);
    // The link's target is relative to the folder of the link, so it leads to out/glyph.c16, the
    // very file the sprite goes to.
    fs::create_symlink("glyph.c16", dir.path() / "out/alias.png");
    // Most cases aim the sprite at the earlier file, to show that its bytes stay. The one with a
    // folder in the preview's place aims at a new name, to show that no file appears. The last
    // three give one file under two names: the same path, a link, and a path through "..", so
    // comparing the paths as text would not be enough.
    const struct {
        std::string fault;
        std::string sprite;
        std::string preview;
        std::string message;
    } cases[] = {
        {"preview in a missing folder", out, dir.str() + "/none/p.png", "none/p.png: No such file or directory"},
        {"preview is a folder", fresh, dir.str() + "/out/folder.png", "folder.png: it is a directory"},
        {"preview is a FIFO", out, dir.str() + "/out/pipe.png", "pipe.png: it is a FIFO (named pipe)"},
        {"one file twice", out, out, "it is the same file as " + out},
        {"one file through a link", out, dir.str() + "/out/alias.png", "it is the same file as " + out},
        {"one file by another spelling", out, dir.str() + "/out/../out/glyph.c16", "it is the same file as " + out},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto result = runProcess({OVICRAFT_EXECUTABLE, "glyph", source, "-o", c.sprite, "--png", c.preview});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(readFileBytes(out), earlier);
        EXPECT_FALSE(fs::exists(fresh));
        // The four are glyph.c16, folder.png, pipe.png and alias.png.
        EXPECT_EQ(entriesIn(dir.path() / "out"), 4u);  // no temporary file left
    }
    // Renaming a finished file over these would have turned them into regular files, so their kind
    // is checked after all the runs.
    EXPECT_TRUE(fs::is_fifo(dir.path() / "out/pipe.png"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "out/alias.png"));
}

// The sprite has frames 0, 1 and 2 and the obstacle sits in the middle. Frame 0 could be written
// before it is met, so the refusal has to come before the first frame is put in place.
TEST(CommandOutputs, AnExportWithOneFrameUnwritableWritesNoFrame) {
    TempDir dir;
    const auto source = dir.write("head.c16", numberedC16(3)).string();
    fs::create_directories(dir.path() / "frames/1.png");  // frame 1 cannot go there
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", dir.str() + "/frames"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("1.png: it is a directory"), std::string::npos) << result.err;
    // The one entry is the folder 1.png itself: neither 0.png nor 2.png was left.
    EXPECT_EQ(entriesIn(dir.path() / "frames"), 1u);

    // A frame whose file is a link to a device is refused; the link stays.
    fs::create_directories(dir.path() / "blocked");
    fs::create_symlink("/dev/null", dir.path() / "blocked/0.png");
    const auto nested = runProcess(
        {OVICRAFT_EXECUTABLE, "sprite", "export", source, "--frame", "0", "-o", dir.str() + "/blocked"});
    EXPECT_EQ(nested.exitCode, 1);
    EXPECT_NE(nested.err.find("0.png: it is a device"), std::string::npos) << nested.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "blocked/0.png"));
}

// The genome has a .gno companion beside it, which retarget carries along under the output's name:
// norn.gen brings norn.gno with it. With a FIFO at that second name, the genome must not be
// written either, though its own target is free.
TEST(CommandOutputs, ARetargetWhoseCompanionCannotBeWrittenLeavesNoGenomeEither) {
    TempDir dir;
    const auto source = dir.write("in/base.gen", genetics::fixtures::everyKindGenome(3).bytes()).string();
    dir.write("in/base.gno", std::string_view("companion notes"));
    ASSERT_EQ(::mkfifo((dir.str() + "/norn.gno").c_str(), 0600), 0);
    const auto out = dir.str() + "/norn.gen";
    // The configuration folder is pointed into the temporary one, so the run does not depend on
    // the settings of the user who starts the tests.
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "genome", "retarget", source, "--genus", "norn", "--slot",
                                    "0b", "-o", out},
                                   {"XDG_CONFIG_HOME=" + dir.str() + "/config"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("norn.gno: it is a FIFO (named pipe)"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_fifo(dir.str() + "/norn.gno"));
}

// A path ending in a slash or in "/." names a folder. Were the ending dropped, "new/" would
// silently become a file called new; the message depends on whether the folder exists.
TEST(CommandOutputs, AnOutputFileNamedAsAFolderIsRefusedRatherThanWrittenUnderTheFolderName) {
    SampleProject project;
    const auto& dir = project.root;
    const auto source = dir.write("head.c16", numberedC16(10)).string();
    const auto genome = dir.write("in/base.gen", genetics::fixtures::everyKindGenome(3).bytes()).string();
    fs::create_directories(dir.path() / "existing");
    const std::string missing = "there is no such folder";
    const std::string folder = "it is a folder";
    const struct {
        std::vector<std::string> command;  // the output comes last
        std::string output;
        std::string message;
    } cases[] = {
        {{"compile", project.str(), "-o"}, "new/", missing},
        {{"compile", project.str(), "-o"}, "existing/", folder},
        {{"genome", "retarget", genome, "--genus", "norn", "--slot", "0b", "-o"}, "new/", missing},
        {{"genome", "retarget", genome, "--genus", "norn", "--slot", "0b", "-o"}, "new/.", missing},
        {{"glyph", source, "-o"}, "new/", missing},
        {{"glyph", source, "-o", dir.str() + "/g.c16", "--png"}, "new/", missing},
        {{"glyph", source, "-o"}, "existing/", folder},
    };
    // The output is appended as the last argument, so it belongs to the -o or --png that ends each
    // command.
    for (const auto& c : cases) {
        const auto output = dir.str() + "/" + c.output;
        SCOPED_TRACE(c.command.front() + " " + output);
        std::vector<std::string> args{OVICRAFT_EXECUTABLE};
        args.insert(args.end(), c.command.begin(), c.command.end());
        args.push_back(output);
        const auto result = runProcess(args, {"XDG_CONFIG_HOME=" + dir.str() + "/config"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        // The path must be quoted as it was typed, its trailing slash included.
        EXPECT_NE(result.err.find("Cannot write " + output + ": "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(dir.path() / "new"));
        // This matters for the case with --png: g.c16 could be written, but its preview could not,
        // so neither may appear.
        EXPECT_FALSE(fs::exists(dir.path() / "g.c16"));
        EXPECT_EQ(entriesIn(dir.path() / "existing"), 0u);
    }
    // A sprite's frames go into a folder: one named with a slash is made.
    const auto frames = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", dir.str() + "/new/"});
    EXPECT_EQ(frames.exitCode, 0) << frames.err;
    // One file for each of the sprite's 10 frames.
    EXPECT_EQ(entriesIn(dir.path() / "new"), 10u);
}

// Retarget has two inputs to protect, the genome and its companion, and two outputs that could
// land on them. The first three cases reach the genome by its own path, by a path through ".." and
// by a link. The last has a free genome name, but swapping the extension of base.GEN gives
// base.gno, the input's companion.
TEST(CommandOutputs, ARetargetNeverWritesOverItsInputOrItsCompanion) {
    TempDir dir;
    const auto genomeBytes = genetics::fixtures::everyKindGenome(3).bytes();
    const auto source = dir.write("in/base.gen", genomeBytes).string();
    const Bytes notes{'n', 'o', 't', 'e', 's'};
    const auto companion = dir.write("in/base.gno", notes).string();
    fs::create_symlink(source, dir.path() / "alias.gen");
    const struct {
        std::string output;
        std::string lost;  // the input named in the message
    } cases[] = {
        {source, source},
        {dir.str() + "/in/../in/base.gen", source},
        {dir.str() + "/alias.gen", source},
        // A new genome file (names are not case-folded), but its companion would be the input's.
        {dir.str() + "/in/base.GEN", companion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const auto result = runProcess(
            {OVICRAFT_EXECUTABLE, "genome", "retarget", source, "--genus", "norn", "--slot", "0b", "-o", c.output},
            {"XDG_CONFIG_HOME=" + dir.str() + "/config"});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("it is the input file " + c.lost + ", which would be lost"), std::string::npos)
            << result.err;
        // Both inputs are compared byte for byte after each run, whichever of them the message
        // names.
        EXPECT_EQ(readFileBytes(source), genomeBytes);
        EXPECT_EQ(readFileBytes(companion), notes);
        EXPECT_FALSE(fs::exists(dir.path() / "in/base.GEN"));
    }
}

// A new file starts from 0666 less the umask: 027 leaves 0640. The replaced file has 0604, and a
// umask of 077 would cut that to 0600, so finding 0604 shows that the old permissions were put
// back rather than worked out anew.
TEST(CommandOutputs, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsPermissions) {
    TempDir dir;
    const auto source = dir.write("head.c16", numberedC16(10)).string();
    const auto fresh = dir.str() + "/fresh.c16";
    const auto kept = dir.write("kept.c16", std::string_view("old")).string();
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    for (const auto& [out, umask, mode] : {std::tuple{fresh, "027", 0640u}, std::tuple{kept, "077", 0604u}}) {
        SCOPED_TRACE(out);
        // The umask is set in a shell and inherited by the program, which exec puts in the shell's
        // place, so the exit status is the program's own. The second "sh" fills $0, and "$@" holds
        // the arguments after it.
        const auto result = runProcess({"/bin/sh", "-c", std::string("umask ") + umask + " && exec \"$@\"", "sh",
                                        OVICRAFT_EXECUTABLE, "glyph", source, "-o", out});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(permissionsOf(out), mode);
    }
}

}  // namespace
}  // namespace ovicraft::cli::testing
