/*
 * Runs the scan command on a temporary copy of the sample breed, which a test may change first,
 * and checks what it reports. The text table is read through rowOf, and the JSON form comes from a
 * run with --json. Several tests then compile the same folder, to show that the compile warns
 * about or refuses what the scan listed. File names carry the meaning throughout: in e45z.att, e
 * is the part, 4 stands for female (0 for male), 5 is the age and z the slot letter.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>

#include "project_fixture.hpp"
#include "sprite_fixtures.hpp"

namespace ovicraft::cli::testing {
namespace {

// The line of the table for one age, with its cells separated by single spaces.
std::string rowOf(const std::string& table, int age) {
    // The space after the number keeps age 1 from matching a longer number. The first match in the
    // whole output wins, so the table must be the first place where such text occurs. On a last
    // line without a newline, find gives npos and substr simply stops at the end of the text.
    const auto start = table.find("Age " + std::to_string(age) + " ");
    if (start == std::string::npos) return "";
    auto row = table.substr(start, table.find('\n', start) - start);
    std::string squeezed;
    for (const char c : row) {
        // A space is kept only after a non-space, so "Age 1    complete" becomes "Age 1 complete".
        // Padding at the end of a row would still leave one space and fail the exact comparisons
        // below.
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    }
    return squeezed;
}

// The unchanged breed gives the numbers the other tests depart from: 14 ATT parts at 7 ages for 2
// genders make 196 files, and 17 sprite parts make 17 * 7 * 2 = 238.
TEST(ScanCommand, TheSampleBreedOffersOneSlotWithEveryPartAtEveryAge) {
    SampleProject project;
    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Breed slots: 0z\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Slot 0z: 196 ATT files\n"), std::string::npos) << result.out;
    for (int age = 0; age <= 6; ++age) {
        // The four cells are male sprites, male ATT files, female sprites and female ATT files, in
        // that order.
        EXPECT_EQ(rowOf(result.out, age), "Age " + std::to_string(age) + " complete complete complete complete");
    }

    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    EXPECT_EQ(json["slots"], nlohmann::json::array({"0z"}));
    EXPECT_EQ(json["slot"], "0z");
    EXPECT_EQ(json["spriteFiles"], 238);
    ASSERT_EQ(json["verification"].size(), 7u);
    // The entries start at age 0, so index 3 is age 3.
    EXPECT_EQ(json["verification"][3]["female"]["atts"]["status"], "complete");
    // A realistic breed: every frame the game draws, every point inside its frame.
    EXPECT_EQ(result.out.find("Body data"), std::string::npos) << result.out;
    EXPECT_EQ(json["bodyDataWarnings"], nlohmann::json::array());
}

// Each line ends in CRLF, the last one included, so a caller can put a differing line between two
// calls and still get a well-formed file.
std::string linesOf(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\r\n";
    return text;
}

// The changes add up to seven warnings: one for the body's frame count, one for the short ATT
// file, one for the stray point, two for sprites without ATT files and two for ATT files without
// sprites. The scan and the compile must word each of them alike.
TEST(ScanCommand, BodyDataWarningsAreListedAndCompileTellsThemOrWithStrictRefuses) {
    SampleProject project;
    // A body of the base frames only, at age 6's size (80 by 64).
    project.root.write("project/b06z.c16", compiledC16(std::vector<RgbaImage>(16, RgbaImage(80, 64))));
    // Age 4's left thigh is 22 by 37 pixels, its shin 18 by 37.
    project.root.write("project/Body Data/c04z.att", linesOf("5 5 5 30", 15));
    // The file has its full 2 + 1 + 13 = 16 lines, so only the point is at fault. Frames and
    // points count from 0 but lines and columns from 1: the third line belongs to frame 2, its
    // second pair is point 1, and "500" begins at column 5. The other points, (5, 5) and (5, 30),
    // fit the 18 by 37 frame.
    project.root.write("project/Body Data/d04z.att", linesOf("5 5 5 30", 2) + "5 5 500 30\r\n" + linesOf("5 5 5 30", 13));
    // Both genders' files must go, because a file of one gender can stand in for the other's. Each
    // of the two sprites left behind then gets its own warning; the sprites removed next leave two
    // ATT files in the same position.
    for (const auto* att : {"e05z.att", "e45z.att"}) fs::remove(project.att(att));
    for (const auto* sprite : {"f02z.c16", "f42z.c16"}) fs::remove(project.sprite(sprite));

    const std::vector<std::string> expected{
        project.sprite("b06z.c16").string() +
            ": 16 frames; the game draws a body from 64 (16 poses in 4 stages of pregnancy)",
        project.sprite("e05z.c16").string() +
            ": no ATT file e05z.att (nor the other gender's e45z.att): the game cannot place the left foot",
        project.sprite("e45z.c16").string() +
            ": no ATT file e45z.att (nor the other gender's e05z.att): the game cannot place the left foot",
        project.att("d04z.att").string() + ":3:5: point 1 (500, 30) lies outside frame 2 of d04z.c16 (18 by 37 pixels)",
        project.att("c04z.att").string() +
            ": 15 lines of points; the game reads 16, one for each base frame of the left thigh",
        project.att("f02z.att").string() +
            ": no sprite f02z.c16 (nor the other gender's f42z.c16) whose frames these points place",
        project.att("f42z.att").string() +
            ": no sprite f42z.c16 (nor the other gender's f02z.c16) whose frames these points place",
    };
    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\nBody data the game would draw wrongly (compile warns; --strict refuses):\n"),
              std::string::npos)
        << result.out;
    // Each line is searched for by itself, so this check leaves the order of the warnings open.
    for (const auto& line : expected) EXPECT_NE(result.out.find("  " + line + "\n"), std::string::npos) << line;

    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    const auto& warnings = json["bodyDataWarnings"];
    // The searches above would miss a surplus warning; the exact count catches it.
    ASSERT_EQ(warnings.size(), expected.size()) << warnings.dump(1);
    const auto shin = std::ranges::find(warnings, project.att("d04z.att").string(),
                                        [](const nlohmann::json& w) { return w["path"].get<std::string>(); });
    ASSERT_NE(shin, warnings.end());
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(*shin, (nlohmann::json{{"path", project.att("d04z.att").string()}, {"line", 3}, {"column", 5},
                                     {"message", "point 1 (500, 30) lies outside frame 2 of d04z.c16 (18 by 37 pixels)"}}));
    // A warning about a whole file has no line to name and carries null; the first one listed is
    // of that kind.
    EXPECT_EQ(warnings[0]["line"], nullptr);

    // The compile tells each and goes on; with --strict it stops before writing anything.
    const auto out = project.outside("egg.agents");
    const auto compiled = runOvicraft({"compile", project.str(), "-o", out});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
    for (const auto& line : expected) EXPECT_NE(compiled.err.find(line + "\n"), std::string::npos) << line;
    // The plain compile succeeded with this same output path. Its egg has to go, or the last check
    // could not tell it from one written under --strict.
    fs::remove(out);
    const auto strict = runOvicraft({"compile", project.str(), "-o", out, "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("7 body-data warnings and --strict: no file was written"), std::string::npos)
        << strict.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST(ScanCommand, ShowsMissingPartsAsRunsAndAttFilesTheOtherGenderCovers) {
    SampleProject project;
    // Going through a std::string leaves out the terminating null that a loop over the bare
    // literal would visit as a fourth part.
    for (const char part : std::string("bcd")) fs::remove(project.sprite(std::string(1, part) + "01z.c16"));
    for (const char part : std::string("ef")) fs::remove(project.att(std::string(1, part) + "01z.att"));
    // The whole female ATT set of age 2 goes while the male set stays, which is the case reported
    // as shared.
    for (char part = 'a'; part <= 'n'; ++part) fs::remove(project.att(std::string(1, part) + "42z.att"));
    for (const auto& entry : fs::recursive_directory_iterator(project.folder)) {
        const auto name = entry.path().filename().string();
        // A breed file's name has 8 characters, as in a06z.att, with the age at index 2. The
        // length test comes first, so shorter names are never indexed. Sprites and ATT files of
        // both genders match, which leaves age 6 with nothing to show.
        if (name.size() == 8 && name[2] == '6') fs::remove(entry.path());
    }

    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Age 1 lacks only two male ATT files and is reported as missing them, although the female
    // e41z.att and f41z.att are still there. Age 2 lacks its entire female set and is reported as
    // shared instead.
    EXPECT_EQ(rowOf(result.out, 1), "Age 1 missing B-D missing E-F complete complete");
    EXPECT_EQ(rowOf(result.out, 2), "Age 2 complete complete complete shared");
    EXPECT_EQ(rowOf(result.out, 6), "") << "an age without files is left out";

    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    const auto& female2 = json["verification"][2]["female"]["atts"];
    EXPECT_EQ(female2["status"], "shared");
    EXPECT_EQ(female2["sharedFromOtherGender"], true);
    // The JSON names each missing part by itself where the table joins them into the run B-D.
    EXPECT_EQ(json["verification"][1]["male"]["sprites"]["missing"], nlohmann::json::array({"B", "C", "D"}));
}

TEST(ScanCommand, ListsEverySlotAndChecksTheOneAskedFor) {
    SampleProject project;
    // A single sprite is enough to bring a second slot, 0y, into being.
    fs::copy_file(project.sprite("a04z.c16"), project.sprite("a04y.c16"));
    const auto both = runOvicraft({"scan", project.str()});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    // Either order of the slots is accepted.
    EXPECT_TRUE(both.out.find("Breed slots: 0z, 0y\n") != std::string::npos ||
                both.out.find("Breed slots: 0y, 0z\n") != std::string::npos)
        << both.out;
    EXPECT_NE(both.out.find("Choose one with --slot"), std::string::npos);

    const auto y = runOvicraft({"scan", project.str(), "--slot", "0y"});
    ASSERT_EQ(y.exitCode, 0) << y.err;
    // The one male sprite is part A, so B to N are missing; O to Q are absent too but not
    // reported. No ATT file exists for the slot, hence A-N. The female has no files at all and
    // gets dashes instead of a list of gaps.
    EXPECT_EQ(rowOf(y.out, 4), "Age 4 missing B-N missing A-N - -");

    const auto unknown = runOvicraft({"scan", project.str(), "--slot", "1z"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no breed slot 1z"), std::string::npos) << unknown.err;
}

TEST(ScanCommand, ListsFilesThatLinkOutsideTheProject) {
    SampleProject project;
    const auto shared = project.outside("shared-a04z.att");
    // The file moves next to the project folder, inside the same temporary root, and a link takes
    // its old name. The project then still appears to hold the file while its content lies
    // outside.
    fs::rename(project.att("a04z.att"), shared);
    fs::create_symlink(shared, project.att("a04z.att"));
    // This is the counterexample: a link whose target is within the project must not be listed.
    fs::create_symlink(project.sprite("b04z.c16"), project.folder / "inside-link.c16");

    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("links leading outside the project folder"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  " + project.att("a04z.att").string() + "\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("inside-link.c16"), std::string::npos) << "a link within the project is fine";
}

TEST(ScanCommand, WhatCannotBeASpriteIsSkippedWithItsReasonAndTheTableStays) {
    SampleProject project;
    // This call also creates Stray itself, so it has to come before the pipe and the links placed
    // there.
    fs::create_directories(project.folder / "Stray" / "b04z.c16");
    // Opening a named pipe for reading waits until somebody writes to it. The scan therefore has
    // to check the file type before it opens anything, or this test would hang.
    ASSERT_EQ(::mkfifo((project.folder / "Stray" / "c04z.c16").c_str(), 0600), 0);
    // Nothing creates gone.c16, so the link dangles.
    fs::create_symlink(project.outside("gone.c16"), project.folder / "Stray" / "d04z.c16");
    project.root.write("project/Stray/.c16", "x");
    // The backslash is an ordinary character in a POSIX file name, so this is one file directly in
    // the project folder. Taken for a separator, it would make the file look like another
    // e04z.c16.
    project.root.write("project/junk\\e04z.c16", "x");

    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (int age = 0; age <= 6; ++age) {
        EXPECT_EQ(rowOf(result.out, age), "Age " + std::to_string(age) + " complete complete complete complete");
    }
    const auto stray = (project.folder / "Stray").string();
    for (const auto& line : {"  " + stray + "/b04z.c16: a folder\n", "  " + stray + "/c04z.c16: not a regular file\n",
                             "  " + stray + "/d04z.c16: a link that leads to no regular file\n",
                             "  " + stray + "/.c16: its name has nothing before .c16\n",
                             "  " + project.str() + "/junk\\e04z.c16: its name holds a backslash"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    }
    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    // None of the five strays may count as a sprite, so the number stays that of the untouched
    // breed.
    EXPECT_EQ(json["spriteFiles"], 238);
    EXPECT_EQ(json["skippedFiles"].size(), 5u);

    // The compile goes on, saying what it left out.
    const auto compiled = runOvicraft({"compile", project.str(), "-o", project.outside("egg.agents")});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.err;
    EXPECT_NE(compiled.err.find("Skipped \"" + stray + "/b04z.c16\": a folder"), std::string::npos) << compiled.err;
}

TEST(ScanCommand, FilesThatAreNotWhatTheirNamesSayAreReportedAndRefusedByTheCompile) {
    SampleProject project;
    // The three writes replace good files of the breed, so the names stay valid and only the
    // content is wrong.
    project.root.write("project/a04z.c16", "root:x:0:0:root:/root:/bin/bash\n");
    project.root.write("project/b04z.c16", "");
    project.root.write("project/Body Data/e04z.att", "1 2 3\n");

    const auto result = runOvicraft({"scan", project.str()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Files that are not what their names say"), std::string::npos) << result.out;
    // The first expectation stops at "its header" and leaves the rest of the message open; the
    // other two end in a newline and so fix the whole reason. In "1 2 3" the number without a
    // partner stands at column 5.
    for (const auto& line :
         {"  " + project.sprite("a04z.c16").string() + ": is not a C16 sprite: its header",
          "  " + project.sprite("b04z.c16").string() + ": is not a C16 sprite: empty\n",
          "  " + project.att("e04z.att").string() +
              ": is not an ATT body-data file: line 1, column 5: 3 numbers, not x and y pairs\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    }
    const auto json = nlohmann::json::parse(runOvicraft({"scan", project.str(), "--json"}).out);
    ASSERT_EQ(json["invalidFiles"].size(), 3u);
    EXPECT_EQ(json["invalidFiles"][0]["path"], project.sprite("a04z.c16").string());

    const auto out = project.outside("egg.agents");
    const auto compiled = runOvicraft({"compile", project.str(), "-o", out});
    EXPECT_EQ(compiled.exitCode, 1);
    // The male head sprite is refused first, as the glyph's source.
    EXPECT_NE(compiled.err.find(project.sprite("a04z.c16").string() + ": not a readable sprite file"), std::string::npos)
        << compiled.err;
    // With glyphs of its own the compile still refuses the files the egg would carry.
    fs::copy_file(project.sprite("a03z.c16"), project.outside("glyph.c16"));
    const auto withGlyphs = runOvicraft({"compile", project.str(), "-o", out, "--male-glyph", project.outside("glyph.c16"),
                                         "--male-frame", "0"});
    EXPECT_EQ(withGlyphs.exitCode, 1);
    EXPECT_NE(withGlyphs.err.find(project.sprite("a04z.c16").string() + "\" is not a C16 sprite"), std::string::npos)
        << withGlyphs.err;
    EXPECT_FALSE(fs::exists(out));
}

// A C16 of one 60 by 60 frame whose header and tables are sound, made 250 MB long without
// using the disk: the table alone shows that its frame spans far more than it can take.
void writeSparseC16(const fs::path& path) {
    constexpr std::uint16_t SIDE = 60;
    // The sum is 6 bytes of file header, 8 of frame header and 59 line offsets of 4 bytes, which
    // makes 250. The table has one entry fewer than the frame has lines because the frame header
    // already holds the start of the first line.
    constexpr std::uint32_t TABLE_END = 6 + 8 + (SIDE - 1) * 4;
    std::string bytes;
    const auto put = [&](std::uint32_t value, int count) {
        // Values are written lowest byte first: put(250, 4) gives FA 00 00 00.
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(3, 4);
    put(1, 2);
    put(TABLE_END, 4);
    put(SIDE, 2);
    put(SIDE, 2);
    // The line starts lie 4 bytes apart, from 254 up to 250 + 59 * 4 = 486, so they rise steadily
    // and stay inside the extended file.
    for (std::uint32_t line = 1; line < SIDE; ++line) put(TABLE_END + line * 4, 4);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the resize lengthens it.
    std::ofstream(path, std::ios::binary) << bytes;
    fs::resize_file(path, std::uintmax_t{250} << 20);
}

TEST(ScanCommand, AHugeSparseC16IsRefusedFromItsTableByScanCompileAndGlyph) {
    SampleProject project;
    // A body sprite: a head sprite is read for the glyph before the attachments are checked.
    const auto sprite = project.sprite("b04z.c16");
    writeSparseC16(sprite);
    // The text stops before the byte count, so the checks do not depend on the exact span.
    const auto reason = ": is not a C16 sprite: frame 0 of 60 by 60 pixels spans ";

    const auto scanned = runOvicraft({"scan", project.str()});
    ASSERT_EQ(scanned.exitCode, 0) << scanned.err;
    EXPECT_NE(scanned.out.find("  " + sprite.string() + reason), std::string::npos) << scanned.out;

    const auto out = project.outside("egg.agents");
    const auto compiled = runOvicraft({"compile", project.str(), "-o", out});
    EXPECT_EQ(compiled.exitCode, 1);
    // The compile puts the path in quotes, unlike the scan, so the shared reason cannot be reused
    // here.
    EXPECT_NE(compiled.err.find(sprite.string() + "\" is not a C16 sprite: frame 0 of 60 by 60 pixels spans "),
              std::string::npos)
        << compiled.err;
    EXPECT_FALSE(fs::exists(out));

    const auto glyph = runOvicraft({"glyph", sprite.string(), "-o", project.outside("glyph.c16")});
    EXPECT_EQ(glyph.exitCode, 1);
    EXPECT_NE(glyph.err.find(sprite.string() + ": not a readable sprite file: frame 0 of 60 by 60 pixels spans "),
              std::string::npos)
        << glyph.err;
    EXPECT_FALSE(fs::exists(project.outside("glyph.c16")));
}

TEST(ScanCommand, LinkedFoldersAreWalkedOnceAndNeverOutOfTheProject) {
    SampleProject project;
    // A fan: each level holds two links to the next, 2^16 paths to the last level.
    constexpr int DEPTH = 16;
    // The level folders lie side by side under Fan; only the links added below turn them into a
    // chain.
    const auto level = [&](int n) { return project.folder / "Fan" / ("l" + std::to_string(n)); };
    for (int n = 0; n <= DEPTH; ++n) fs::create_directories(level(n));
    fs::copy_file(project.sprite("a04z.c16"), level(DEPTH) / "a44z.c16");
    for (int n = 0; n < DEPTH; ++n) {
        fs::create_directory_symlink(level(n + 1), level(n) / "x");
        fs::create_directory_symlink(level(n + 1), level(n) / "y");
    }
    // The root folder contains the project as well, so following this link would walk the whole
    // disk and come back here.
    fs::create_directory_symlink("/", project.folder / "disk");

    const auto result = runOvicraft({"scan", project.str(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    // The breed's own 238 sprites plus the one copy in the last level make 239. A walk that
    // followed each path would meet that copy 65536 times through the links alone.
    EXPECT_EQ(json["spriteFiles"], 239);
    // The 32 links inside the fan lead to folders within the project and are not reported; only
    // the link to the root is.
    ASSERT_EQ(json["skippedFiles"].size(), 1u);
    EXPECT_EQ(json["skippedFiles"][0]["path"], (project.folder / "disk").string());
    EXPECT_EQ(json["skippedFiles"][0]["reason"], "a folder link that leads outside the project folder");
}

}  // namespace
}  // namespace ovicraft::cli::testing
