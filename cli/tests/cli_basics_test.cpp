/*
 * Runs the built ovicraft programs as child processes and checks what a user or a script sees of
 * them: exit status, standard output and standard error. A helper puts the command-line program's
 * path in front of the arguments, while the window program and a relocated copy of the command
 * line are started directly. The asserted statuses follow one scheme: 0 for success, 2 for a
 * command line that is wrong in itself, 1 for other failures. Many messages are compared word for
 * word, so a new wording in the program needs the same change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "genetics/tests/genome_fixture.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "version/version.hpp"

namespace {

namespace fixtures = ovicraft::genetics::fixtures;
using ovicraft::testing::ProcessOptions;
using ovicraft::testing::ProcessResult;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

// The arguments come by value, so putting the program's path first changes only this copy; a
// caller can use its own list again for the failure message or a second run.
ProcessResult run(std::vector<std::string> args, const ProcessOptions& options = {}) {
    args.insert(args.begin(), OVICRAFT_EXECUTABLE);
    return runProcess(args, options);
}

TEST(CliBasics, VersionPrintsNameAndVersion) {
    const auto result = run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string(ovicraft::APP_NAME) + " " + std::string(ovicraft::APP_VERSION) + "\n");
    // The version is the whole output, so standard error has to stay empty even though the exit
    // status is 0.
    EXPECT_EQ(result.err, "");
}

TEST(CliBasics, HelpListsUsageAndOptions) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Usage:"), std::string::npos);
    EXPECT_NE(result.out.find("--version"), std::string::npos);
    EXPECT_NE(result.out.find("--verbose"), std::string::npos);
}

#ifdef OVICRAFT_WINDOW_EXECUTABLE
// Without arguments the program starts the window; where there is no display it says so.
TEST(CliBasics, WithoutArgumentsOrDisplayTheWindowCannotOpen) {
    ProcessOptions options;
    // Both variables are set to empty, for X11 and for Wayland, so the result doesn't depend on
    // whether the tests run inside a desktop session.
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    const auto result = run({}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ovicraft: cannot open the window: no display is available.\n"
                          "Run 'ovicraft --help' for the commands that work without one.\n");
    // Here --dialog-answers lacks its FILE. The usage error with status 2 comes instead of the
    // display error with status 1, which shows that the arguments are checked before a display is
    // needed.
    const auto misused = run({"--automation", "--dialog-answers"}, options);
    EXPECT_EQ(misused.exitCode, 2);
    EXPECT_EQ(misused.err, "ovicraft: usage: ovicraft --automation [--dialog-answers FILE]\n");
}

// The window refuses to run for a command line of another version, and runs no command.
TEST(CliBasics, TheWindowProgramRefusesAnotherVersionAndEveryCommand) {
    ProcessOptions options;
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY=", "OVICRAFT_EXPECTED_WINDOW_VERSION=0.0.1"};
    const auto other = runProcess({OVICRAFT_WINDOW_EXECUTABLE}, options);
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(other.err, "ovicraft: the window is version " + std::string(ovicraft::APP_VERSION) +
                             " but the command line is version 0.0.1; install both parts of one release\n");
    // Drops the expected-version entry, which therefore has to stay last in the list. Without it
    // the version mismatch can no longer end the run, and the status 2 below comes from the
    // argument alone.
    options.env.pop_back();
    const auto command = runProcess({OVICRAFT_WINDOW_EXECUTABLE, "--version"}, options);
    EXPECT_EQ(command.exitCode, 2);
    EXPECT_EQ(command.err, "ovicraft: this program only opens the window; run the commands with 'ovicraft COMMAND'\n");
}
#endif

// A copy of the command line with no window beside it says so in one line; its commands work.
TEST(CliBasics, WithoutItsWindowTheCommandLineSaysSoAndStillWorks) {
    // In the build tree, so that a hard link (the same program file) can be made.
    const auto prefix = std::filesystem::path(OVICRAFT_EXECUTABLE).parent_path().parent_path() / "test-prefix-no-window";
    // Clears what an interrupted run may have left. With an old copy in place the hard link would
    // fail, and copy_file, which doesn't overwrite by default, would then throw.
    std::filesystem::remove_all(prefix);
    std::filesystem::create_directories(prefix / "bin");
    const auto copy = prefix / "bin" / "ovicraft";
    std::error_code linked;
    // Passing an error code keeps a failed link from throwing, for instance on a file system
    // without hard links; the next line then makes a real copy.
    std::filesystem::create_hard_link(OVICRAFT_EXECUTABLE, copy, linked);
    if (linked) std::filesystem::copy_file(OVICRAFT_EXECUTABLE, copy);
    const auto window = runProcess({copy.string()});
    EXPECT_EQ(window.exitCode, 1);
    // The window is looked for relative to the program that was started: prefix/bin/ovicraft leads
    // to prefix/lib/ovicraft/ovicraft-window. That is why the copy needs a bin directory of its
    // own.
    EXPECT_EQ(window.err, "ovicraft: the window is not installed (no " + (prefix / "lib/ovicraft/ovicraft-window").string() +
                              "); every command works without it: see 'ovicraft --help'\n");
    const auto version = runProcess({copy.string(), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string(ovicraft::APP_NAME) + " " + std::string(ovicraft::APP_VERSION) + "\n");
    std::filesystem::remove_all(prefix);
}

// No command maps the window's libraries: the dynamic loader lists every library it loads.
TEST(CliBasics, NoCommandLoadsTheWindowsLibraries) {
    ProcessOptions options;
    // Makes the glibc loader write its library searches and initialisations to standard error, so
    // that stream is not empty here even when the command succeeds.
    options.env = {"LD_DEBUG=libs"};
    // The first element has to spell out its type, because the braced list after it gives the
    // compiler nothing to deduce an element type from.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"scan", OVICRAFT_SAMPLE_BREED_DIR}}) {
        const auto result = run(args, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Guards the searches below: if the loader wrote nothing, no library name would be found
        // and the test would pass without having checked anything.
        EXPECT_NE(result.err.find("calling init: "), std::string::npos) << "the loader said nothing";
        // The names carry no file ending or full version, so that a search for libgtk-3 also finds
        // libgtk-3.so.0.
        for (const char* library : {"libgtk-3", "libgdk-3", "libwebkit2gtk", "libjavascriptcoregtk", "libsoup"}) {
            EXPECT_EQ(result.err.find(library), std::string::npos) << args.front() << " loads " << library;
        }
    }
}

// The picture decoders (gdk-pixbuf, with GLib and GIO) are loaded when a picture is read, so
// that a command that needs none starts without them; PNG files are written without them.
TEST(CliBasics, ThePictureCodecsAreLoadedOnlyForAPicture) {
    ProcessOptions options;
    options.env = {"LD_DEBUG=libs"};
    // Tells whether a run loaded gdk-pixbuf. It also checks that the command succeeded and that
    // the loader reported, since a false answer would mean nothing otherwise.
    const auto loadsCodecs = [&](const std::vector<std::string>& args) {
        const auto result = run(args, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("calling init: "), std::string::npos) << "the loader said nothing";
        return result.err.find("libgdk_pixbuf-2.0.so") != std::string::npos;
    };
    EXPECT_FALSE(loadsCodecs({"--version"}));
    EXPECT_FALSE(loadsCodecs({"scan", OVICRAFT_SAMPLE_BREED_DIR}));

    // Keeps the last .c16 file met. Directory order is unspecified, so the test must hold for
    // whichever sprite of the sample breed that turns out to be.
    std::optional<std::filesystem::path> sprite;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(OVICRAFT_SAMPLE_BREED_DIR)) {
        if (entry.path().extension() == ".c16") sprite = entry.path();
    }
    ASSERT_TRUE(sprite.has_value());
    TempDir dir;
    // The order of these two runs matters: the first turns a sprite into egg.png without the
    // decoders, and the second reads that same egg.png, which needs them.
    EXPECT_FALSE(loadsCodecs({"glyph", sprite->string(), "-o", dir.str() + "/egg.c16", "--png", dir.str() + "/egg.png"}));
    EXPECT_TRUE(loadsCodecs({"glyph", dir.str() + "/egg.png", "-o", dir.str() + "/from-png.c16"}));
}

// A word that looks like an option and one that looks like a command fail alike. Standard output
// stays empty, so a script reading it never takes the usage text for a result.
TEST(CliBasics, UnknownOptionOrCommandIsUsageError) {
    for (const char* bad : {"--frobnicate", "frobnicate"}) {
        const auto result = run({bad});
        EXPECT_EQ(result.exitCode, 2) << bad;
        EXPECT_EQ(result.out, "") << bad;
        EXPECT_NE(result.err.find(bad), std::string::npos) << bad;
        EXPECT_NE(result.err.find("usage: ovicraft"), std::string::npos) << bad;
    }
}

TEST(CliBasics, EveryCommandPrintsItsHelpBothWays) {
    // Each row holds the words that name a command and some option texts its help has to list,
    // written exactly as the help shows them, placeholder included.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> options;
    } cases[] = {
        {{"inspect"}, {"--json"}},
        {{"genome", "info"}, {"--json"}},
        {{"genome", "retarget"}, {"--genus GENUS", "--slot SLOT", "-o OUT.gen"}},
        {{"glyph"}, {"--frame N", "-o OUT.c16", "--png PREVIEW.png"}},
        {{"sprite", "export"}, {"--frame N", "--tiles", "-o OUT"}},
        {{"blk", "build"}, {"-o OUT.blk", "--565", "--555"}},
    };
    for (const auto& c : cases) {
        const auto name = ::testing::PrintToString(c.words);
        auto asOption = c.words;
        asOption.push_back("--help");
        auto asCommand = c.words;
        asCommand.insert(asCommand.begin(), "help");
        const auto help = run(asOption);
        EXPECT_EQ(help.exitCode, 0) << name;
        EXPECT_EQ(help.err, "") << name;
        // Only the first word is compared here, so for genome info the help has to begin with
        // "usage: ovicraft genome".
        EXPECT_TRUE(help.out.starts_with("usage: ovicraft " + c.words.front())) << help.out;
        // The two leading spaces tie the match to an indented entry instead of any mention of the
        // option in the text.
        for (const auto& option : c.options) EXPECT_NE(help.out.find("  " + option), std::string::npos) << option;
        // The spaces after the last "--" matter: without them any long option, such as --help,
        // would satisfy the search for the end-of-options entry.
        for (const auto* common : {"--verbose", "--help", "--  "}) {
            EXPECT_NE(help.out.find(common), std::string::npos) << name << ' ' << common;
        }
        EXPECT_EQ(run(asCommand).out, help.out) << name;
        EXPECT_EQ(run(asCommand).exitCode, 0) << name;
        // Help wins over anything else on the line.
        asOption.insert(asOption.end() - 1, "--no-such-option");
        // The unknown option went in just before --help, giving for example "inspect
        // --no-such-option --help". Help therefore has to win even though the bad option comes
        // first.
        EXPECT_EQ(run(asOption).out, help.out) << name;
    }
    // A group name alone is not a command, yet both ways of asking print the usage lines of the
    // commands in the group.
    for (const auto& group : {std::vector<std::string>{"help", "genome"}, {"genome", "--help"}}) {
        const auto help = run(group);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("usage: ovicraft genome info FILE.gen"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("usage: ovicraft genome retarget IN.gen"), std::string::npos) << help.out;
    }
    const auto unknown = run({"help", "frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, "");
}

TEST(CliBasics, EveryCommandKeepsTheSameOptionRules) {
    TempDir dir;
    // A file that does not exist: reading it would end in exit status 1, not 2.
    const auto missing = dir.str() + "/missing";
    // Each row gives a faulty command line, the command name expected in the report, and the exact
    // message. The name is stated separately because it may be one word or two.
    const struct {
        std::vector<std::string> args;
        std::string command;
        std::string message;
    } cases[] = {
        {{"inspect", missing, "--json", "--json"}, "inspect", "option '--json' given more than once"},
        {{"inspect", "--bogus", missing}, "inspect", "unknown option '--bogus'"},
        {{"inspect", missing, missing}, "inspect", "more than one FILE.agents given: '" + missing + "' and '" + missing + "'"},
        {{"inspect", "--"}, "inspect", "missing FILE.agents"},
        {{"inspect", ""}, "inspect", "empty FILE.agents given"},
        {{"sprite", "export", "--", "", "-o", "a"}, "sprite export", "empty FILE given"},
        {{"genome", "info", "--json", missing, "--json"}, "genome info", "option '--json' given more than once"},
        {{"genome", "retarget", missing, "--genus", "0", "--slot", "0a", "-o", "--json"}, "genome retarget",
         "option '-o' needs a value, but '--json' looks like an option (write ./--json for a file of that name)"},
        {{"genome", "retarget", missing, "--genus", "", "--slot", "0a", "-o", missing}, "genome retarget",
         "option '--genus' needs a value, not an empty one"},
        {{"genome", "retarget", missing, "--genus", "0", "--slot", "0a"}, "genome retarget", "missing -o OUT.gen"},
        {{"glyph", missing, "-o", ""}, "glyph", "option '-o' needs a value, not an empty one"},
        {{"glyph", missing, "-o", "a.c16", "--png", "-x.png"}, "glyph",
         "option '--png' needs a value, but '-x.png' looks like an option (write ./-x.png for a file of that name)"},
        {{"glyph", missing, "-o"}, "glyph", "option '-o' needs a value"},
        {{"sprite", "export", missing, "-o", "a", "-o", "b"}, "sprite export", "option '-o' given more than once"},
        {{"sprite", "export", missing, "-o", "a", "--frame", "-1"}, "sprite export",
         "option '--frame' needs a value, but '-1' looks like an option (write ./-1 for a file of that name)"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        const auto name = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exitCode, 2) << name;
        // A command line that asked a command offering JSON for it gets its failure as JSON;
        // any other prints nothing.
        const bool offersJson = c.command == "inspect" || c.command == "genome info" || c.command == "scan" ||
                                c.command == "compile";
        // It is enough that --json stands anywhere in the arguments, even twice or where it is
        // itself the mistake. In the genome retarget row "-o --json" it does appear, but that
        // command offers no JSON, so standard output must stay empty.
        const bool json = offersJson && std::ranges::find(c.args, "--json") != c.args.end();
        if (json) {
            const nlohmann::json expected{{"error", {{"command", c.command}, {"message", c.message}, {"exitStatus", 2}}}};
            // Parsing without exceptions turns malformed output into a discarded value, which
            // equals nothing, so the row fails with the output shown and the remaining rows still
            // run.
            EXPECT_EQ(nlohmann::json::parse(result.out, nullptr, false), expected) << name << "\n" << result.out;
        } else {
            EXPECT_EQ(result.out, "") << name;
        }
        EXPECT_TRUE(result.err.starts_with("ovicraft " + c.command + ": " + c.message + "\nusage: ovicraft " + c.command))
            << name << "\n" << result.err;
    }
}

// One wording for a file that cannot be read, whichever command reads it, with no class names.
TEST(CliBasics, AMissingFileIsReportedAlikeByEveryCommand) {
    TempDir dir;
    const auto out = dir.str() + "/out";
    const struct {
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {{"inspect", dir.str() + "/gone.agents"}, dir.str() + "/gone.agents"},
        {{"genome", "info", dir.str() + "/gone.gen"}, dir.str() + "/gone.gen"},
        {{"genome", "retarget", dir.str() + "/gone.gen", "--genus", "0", "--slot", "0a", "-o", out}, dir.str() + "/gone.gen"},
        {{"glyph", dir.str() + "/gone.c16", "-o", out}, dir.str() + "/gone.c16"},
        {{"glyph", dir.str() + "/gone.png", "-o", out}, dir.str() + "/gone.png"},
        {{"sprite", "export", dir.str() + "/gone.c16", "-o", out}, dir.str() + "/gone.c16"},
    };
    // Holds the first command's message with its path replaced by FILE; every later command has to
    // produce the same text.
    std::optional<std::string> wording;
    for (const auto& c : cases) {
        const auto result = run(c.args);
        const auto name = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exitCode, 1) << name;
        // Rebuilds the start of the error line. The inspect and glyph commands are one word; the
        // other rows need two, as in "ovicraft genome info: ".
        const auto prefix = "ovicraft " + c.args[0] + (c.args[0] == "inspect" || c.args[0] == "glyph" ? "" : " " + c.args[1]) + ": ";
        ASSERT_TRUE(result.err.starts_with(prefix)) << result.err;
        auto message = result.err.substr(prefix.size());
        const auto at = message.find(c.file);
        // Must stop the test on failure: replace would throw if given the position npos.
        ASSERT_NE(at, std::string::npos) << result.err;
        message.replace(at, c.file.size(), "FILE");
        if (!wording) wording = message;
        EXPECT_EQ(message, *wording) << name;
        EXPECT_EQ(message.find("Exception"), std::string::npos) << message;
        EXPECT_EQ(message.find("Rejection"), std::string::npos) << message;
        // A command that fails on its input must not leave an output file behind, not even an
        // empty one.
        EXPECT_FALSE(std::filesystem::exists(out)) << name;
    }
    EXPECT_EQ(wording, "File <FILE> does not exist\n");
}

// A file name is outside text: its bytes reach the terminal escaped, whatever the command says about it.
TEST(CliBasics, AHostileFileNameCannotSteerTheTerminal) {
    TempDir dir;
    // The name holds a sequence that sets a terminal's title and one that clears its screen. The
    // second run below puts such a sequence in a command name, so that both ways of echoing an
    // argument are covered.
    const auto hostile = dir.str() + "/\x1b]0;owned\x07\x1b[2J.agents";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"inspect", hostile},
                                                 std::vector<std::string>{"no-such-\x1b[2J-command"}}) {
        const auto result = run(args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << ::testing::PrintToString(result.err);
        // Looks for the four visible characters of the escape, so the byte has to be shown in that
        // form and not just dropped.
        EXPECT_NE(result.err.find(R"(\x1b)"), std::string::npos) << ::testing::PrintToString(result.err);
    }
}

TEST(CliBasics, DoubleDashEndsTheOptions) {
    TempDir dir;
    dir.write("-x.gen", fixtures::everyKindGenome(3).bytes());
    // Running inside the directory lets the file be given as plain "-x.gen". With the directory in
    // front it would no longer begin with a dash and would test nothing.
    const ProcessOptions inDir{.workingDirectory = dir.str()};

    const auto afterDash = run({"genome", "info", "--json", "--", "-x.gen"}, inDir);
    EXPECT_EQ(afterDash.exitCode, 0) << afterDash.err;
    EXPECT_NE(afterDash.out.find("\"file\": \"-x.gen\""), std::string::npos) << afterDash.out;

    const auto withoutDash = run({"genome", "info", "-x.gen"}, inDir);
    EXPECT_EQ(withoutDash.exitCode, 2);
    EXPECT_TRUE(withoutDash.err.starts_with("ovicraft genome info: unknown option '-x.gen'\n")) << withoutDash.err;

    // After "--" even an option's name is a file name.
    const auto named = run({"inspect", "--", "--json"}, inDir);
    // Status 1 shows that --json was taken as a file name and the file was not found; read as an
    // option it would have left FILE.agents missing, with status 2.
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_NE(named.err.find("--json"), std::string::npos) << named.err;
}

TEST(CliBasics, OutputThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    // The genome has to be a good one, so that standard output is the only thing that can go wrong
    // in the commands that read it.
    const auto genome = dir.write("base.gen", fixtures::hatchableGenome().bytes()).string();
    const std::vector<std::vector<std::string>> commands{
        {"--version"},
        {"--help"},
        {"genome", "info", genome},
        {"genome", "info", "--help"},
        {"genome", "retarget", genome, "--genus", "0", "--slot", "0a", "-o", dir.str() + "/out.gen"},
    };
    // A closed descriptor and a full device fail in different ways: /dev/full opens normally and
    // refuses the data when it is written, which buffered output may notice only at a flush.
    for (const auto mode : {ProcessOptions::Stdout::Closed, ProcessOptions::Stdout::DevFull}) {
        for (const auto& args : commands) {
            const auto name = ::testing::PrintToString(args) + (mode == ProcessOptions::Stdout::Closed ? " closed" : " full");
            const auto result = run(args, {.stdoutMode = mode});
            EXPECT_EQ(result.exitCode, 1) << name;
            EXPECT_EQ(result.err, "ovicraft: cannot write to standard output\n") << name;
        }
    }
}

}  // namespace
