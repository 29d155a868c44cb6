// caos check and caos format run on real script files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

// Already in the formatter's own shape, with four spaces for each level, so formatting it must
// change nothing.
constexpr std::string_view TIDY = "scrp 1 2 3 4\n    doif 1 = 1\n        setv va00 1\n    endi\nendm\n";
// Holds spaces at a line's end, doubled spaces, wrong indents, two blank lines in a row and no
// line break at the end.
constexpr std::string_view UNTIDY = "scrp 1 2 3 4\ndoif 1 = 1   \n  setv  va00 1\n\n\n endi\nendm";
// The two blank lines shrink to one, and the missing last line break is not added.
constexpr std::string_view UNTIDY_FORMATTED = "scrp 1 2 3 4\n    doif 1 = 1\n        setv va00 1\n\n    endi\nendm";
// Three faults of two kinds: 1e5 cannot be split into tokens, while the unclosed doif and the
// stray endi are faults of structure. Check reports all three, format only the first.
constexpr std::string_view FAULTY = "scrp 1 2 3 4\n  doif 1 = 1\nsetv va00 1e5\nendm\nendi\n";

class CaosCommandTest : public ::testing::Test {
protected:
    ovicraft::testing::ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), OVICRAFT_EXECUTABLE);
        // The settings folder is pointed into the temporary one, so the configuration of whoever
        // runs the tests cannot change a result.
        return runProcess(args, {"XDG_CONFIG_HOME=" + dir.str() + "/config"});
    }
    std::string path(std::string_view name) const { return dir.str() + "/" + std::string(name); }
    // Compares raw bytes, so line breaks and a missing last one count.
    std::string contentOf(std::string_view name) const {
        const auto bytes = readFileBytes(dir.path() / name);
        return std::string(bytes.begin(), bytes.end());
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    TempDir dir;
};

TEST_F(CaosCommandTest, CheckListsEveryFaultOfEveryFileAndFailsWhenAnyIsWrong) {
    dir.write("tidy.cos", TIDY);
    dir.write("faulty.cos", FAULTY);
    const auto good = run({"caos", "check", path("tidy.cos")});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out, path("tidy.cos") + ": no faults\n");

    // Neither the faulty script nor the missing one may stop the run: the tidy script between them
    // must still get its line.
    const auto bad = run({"caos", "check", path("faulty.cos"), path("tidy.cos"), path("missing.cos")});
    EXPECT_EQ(bad.exitCode, 1);
    const auto faulty = path("faulty.cos");
    // Places are line and column, both counted from 1: in "setv va00 1e5" the number begins at
    // column 11. The open doif is reported where endm stands, with its own line in the text.
    EXPECT_EQ(bad.out, faulty + ":3:11: bad number: a number cannot run into letters (\"1\" starts one)\n" + faulty +
                           ":4:1: doif at line 2 is not closed before endm\n" + faulty + ":5:1: endi without doif\n" +
                           path("tidy.cos") + ": no faults\n");
    // The missing file is reported on standard error, apart from the list of faults on standard
    // output.
    EXPECT_NE(bad.err.find("ovicraft caos check: "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("missing.cos"), std::string::npos) << bad.err;
}

// A file larger than a script may be is refused by its size, before it is read.
TEST_F(CaosCommandTest, AScriptTooLargeIsRefusedByItsSize) {
    dir.write("huge.cos", "");
    // 16 << 20 is 16777216, so this is one byte over the limit. resize_file extends the empty file
    // with zeros, and the test need not write 16 MiB itself.
    fs::resize_file(dir.path() / "huge.cos", (std::uintmax_t{16} << 20) + 1);
    for (const auto* command : {"check", "format"}) {
        const auto result = run({"caos", command, path("huge.cos")});
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_NE(result.err.find(path("huge.cos") + ": the script is 16777217 bytes, more than the 16 MiB"),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(CaosCommandTest, FormatWritesToStandardOutputToOutOrOverEachFile) {
    dir.write("untidy.cos", UNTIDY);
    const auto printed = run({"caos", "format", path("untidy.cos")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, UNTIDY_FORMATTED);
    // Without --in-place the input must stay as it was, and the later steps rely on finding it
    // untidy.
    EXPECT_EQ(contentOf("untidy.cos"), UNTIDY);

    const auto written = run({"caos", "format", path("untidy.cos"), "-o", path("formatted.cos")});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(contentOf("formatted.cos"), UNTIDY_FORMATTED);
    EXPECT_EQ(written.out, "Wrote " + path("formatted.cos") + "\n");

    // In place: a changed file is rewritten with its mode kept; a tidy one is left alone.
    dir.write("tidy.cos", TIDY);
    // 0640 is not what a new file gets under the common umask 022, so a replacement written
    // without copying the mode would show.
    ASSERT_EQ(::chmod(path("untidy.cos").c_str(), 0640), 0);
    const auto inPlace = run({"caos", "format", "--in-place", path("untidy.cos"), path("tidy.cos")});
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
    EXPECT_EQ(contentOf("untidy.cos"), UNTIDY_FORMATTED);
    EXPECT_EQ(contentOf("tidy.cos"), TIDY);
    EXPECT_EQ(inPlace.out, "Wrote " + path("untidy.cos") + "\n" + path("tidy.cos") + ": already formatted\n");
    // The word struct is needed because a function of the same name hides the type.
    struct stat info {};
    ASSERT_EQ(::stat(path("untidy.cos").c_str(), &info), 0);
    // st_mode also holds the file's type; the mask leaves the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A formatted script that never reached standard output is a failure, not a silent success.
TEST_F(CaosCommandTest, FormatFailsWhenStandardOutputCannotBeWritten) {
    dir.write("untidy.cos", UNTIDY);
    // Calls runProcess itself because run() cannot redirect standard output, and so has to repeat
    // the settings folder. Every write to /dev/full fails as on a full disk, and with buffered
    // output that may show only when the buffer is flushed.
    const auto result =
        ovicraft::testing::runProcess({OVICRAFT_EXECUTABLE, "caos", "format", path("untidy.cos")},
                                      {.env = {"XDG_CONFIG_HOME=" + dir.str() + "/config"},
                                       .stdoutMode = ovicraft::testing::ProcessOptions::Stdout::DevFull});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ovicraft: cannot write to standard output\n");
}

// A script that does not lex is refused with the check's messages, and nothing is written,
// not even the other scripts of an in-place run.
TEST_F(CaosCommandTest, FormatRefusesAScriptThatDoesNotLexAndWritesNothing) {
    dir.write("untidy.cos", UNTIDY);
    dir.write("faulty.cos", FAULTY);
    // The good script comes first on purpose: a program that wrote each file as soon as it was
    // formatted would have changed it before meeting the faulty one.
    const auto refused = run({"caos", "format", "--in-place", path("untidy.cos"), path("faulty.cos")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, path("faulty.cos") +
                               ":3:11: bad number: a number cannot run into letters (\"1\" starts "
                               "one)\novicraft caos format: 1 of the scripts cannot be lexed, so "
                               "nothing was formatted\n");
    EXPECT_EQ(contentOf("untidy.cos"), UNTIDY);
    EXPECT_EQ(contentOf("faulty.cos"), FAULTY);

    const auto toOut = run({"caos", "format", path("faulty.cos"), "-o", path("out.cos")});
    EXPECT_EQ(toOut.exitCode, 1);
    EXPECT_FALSE(fs::exists(path("out.cos")));
}

TEST_F(CaosCommandTest, FormatRefusesUsageThatCannotWork) {
    dir.write("a.cos", TIDY);
    dir.write("b.cos", TIDY);
    struct UsageCase {
        std::vector<std::string> args;
        std::string_view message;
    };
    // The cases cover options that exclude each other, several scripts for one output, a missing
    // or empty file name, and an output that is the input.
    const UsageCase cases[] = {
        {{path("a.cos"), "--in-place", "-o", path("c.cos")}, "--in-place and -o cannot be given together"},
        {{path("a.cos"), path("b.cos")}, "standard output takes one formatted script"},
        {{path("a.cos"), path("b.cos"), "-o", path("c.cos")}, "-o takes one formatted script"},
        {{"--in-place"}, "missing FILE.cos"},
        {{"--in-place", path("a.cos"), ""}, "empty FILE.cos given"},
        {{path("a.cos"), "-o", path("a.cos")}, "it is the input file"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.begin(), {"caos", "format"});
        const auto result = run(args);
        // Any code but 0 will do here; the message is what tells the refusals apart.
        EXPECT_NE(result.exitCode, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(path("c.cos")));
    }
    // The last case names this file as its own output, and opening it for writing before the
    // refusal would have left it empty.
    EXPECT_EQ(contentOf("a.cos"), TIDY);
}

}  // namespace
