/*
 * Tests the compile command from its arguments to the agent file it writes. Most tests make a
 * SampleProject in a folder of its own, change some files, run the program and then check the exit
 * code, the messages and the blocks and tags of the agent. Many failure tests also check that an
 * earlier file at the output path keeps its bytes, or that no output appears. Exit code 2 stands
 * for wrong usage, 1 for a compile that failed and 130 for one that was interrupted. The Ctrl-C
 * test calls runCli in this process, because its logger has to raise the signal from inside the
 * run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_app.hpp"
#include "cli/sprite_frames.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "image/tests/picture_files.hpp"
#include "log/log.hpp"
#include "project_fixture.hpp"
#include "sprite_fixtures.hpp"

namespace ovicraft::cli::testing {
// gcc says AddressSanitizer with __SANITIZE_ADDRESS__, clang 14 only through __has_feature.
#if defined(__has_feature)
#define ASAN_BY_CLANG __has_feature(address_sanitizer)
#else
// A compiler without __has_feature gets a plain 0, so the #if in the memory test can use the macro
// with either compiler.
#define ASAN_BY_CLANG 0
#endif

namespace {

using ovicraft::testing::readFileBytes;

// Each part has a sprite for 2 genders and 7 ages, 0 to 6: 17 * 2 * 7 = 238. A change to the
// sample's files has to be followed here, and in the 438 that the progress test expects.
constexpr std::size_t SAMPLE_SPRITES = 17 * 2 * 7;
// Body data covers fewer parts than the sprites do: 14 * 2 * 7 = 196.
constexpr std::size_t SAMPLE_ATTS = 14 * 2 * 7;

std::size_t countWithExtension(const std::vector<std::string>& names, const std::string& extension) {
    // The comparison minds case, so a file ending in .C16 is not counted as .c16.
    return static_cast<std::size_t>(std::ranges::count_if(names, [&](const std::string& n) { return n.ends_with(extension); }));
}

TEST(CompileCommand, CompilesTheSampleBreedWithEveryFileAndTheEggTags) {
    SampleProject project;
    const auto out = project.outside("spotted.agents");
    // The sample's sprites and body data are as the game wants them: --strict lets it through.
    const auto result = runOvicraft({"compile", project.str(), "--name", "Spotted Norn", "-o", out, "--strict"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("Wrote " + out), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Age 6"), std::string::npos) << result.out;

    const auto agent = readAgent(out);
    ASSERT_FALSE(agent.blocks.empty());
    // The egg's own block has to come first, before the files it depends on.
    EXPECT_EQ(agent.blocks.front().type, "EGGS");
    EXPECT_EQ(agent.blocks.front().name, "Spotted Norn");
    const auto files = fileBlockNames(agent);
    EXPECT_EQ(countWithExtension(files, ".att"), SAMPLE_ATTS);
    // The slot's sprites and the two glyphs.
    EXPECT_EQ(countWithExtension(files, ".c16"), SAMPLE_SPRITES + 2);
    for (const auto* generated : {"norn.spotted.cfe.gen", "norn.spotted.cfe.gno", "spotted_norn_male_glyph.c16",
                                  "spotted_norn_female_glyph.c16"}) {
        EXPECT_NE(std::ranges::find(files, generated), files.end()) << generated;
    }
    // The dependencies cover every FILE block, the generated glyphs and genome files included, not
    // just the breed's parts.
    EXPECT_EQ(intTag(agent, "Dependency Count"), static_cast<std::int32_t>(files.size()));
    EXPECT_EQ(stringTag(agent, "Genetics File"), "norn.spotted.cfe");
    EXPECT_EQ(stringTag(agent, "Egg Glyph File"), "spotted_norn_male_glyph.c16");
    EXPECT_EQ(stringTag(agent, "Egg Glyph File 2"), "spotted_norn_female_glyph.c16");
    // The gallery tag holds the glyph's name without its extension, while the glyph file tags
    // above keep it.
    EXPECT_EQ(stringTag(agent, "Egg Gallery female"), "spotted_norn_female_glyph");

    const auto glyph = std::ranges::find_if(agent.blocks, [](const pray::PrayFileBlock& b) {
        return b.name == "spotted_norn_male_glyph.c16";
    });
    ASSERT_NE(glyph, agent.blocks.end());
    // The glyph is decoded from the bytes in the agent, which shows that the attached sprite can
    // be read and holds a single frame of 60 by 60.
    const auto frames = readSpriteFrames("glyph.c16", glyph->data);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->width(), 60);
    EXPECT_EQ(frames[0]->height(), 60);
}

// With neither --name nor -o, the folder's name, project, serves three times: for the egg, for the
// genome's name and for project.agents inside the folder.
TEST(CompileCommand, DefaultsToTheFolderNameAndAnAgentInTheProjectFolder) {
    SampleProject project;
    const auto result = runOvicraft({"compile", project.str(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto written = project.folder / "project.agents";
    // This searches the JSON as text, so it relies on the space after the colon and on a path that
    // needs no escaping.
    EXPECT_NE(result.out.find("\"output\": \"" + written.string() + "\""), std::string::npos) << result.out;
    const auto agent = readAgent(written);
    EXPECT_EQ(agent.blocks.front().name, "project");
    EXPECT_EQ(stringTag(agent, "Genetics File"), "norn.project.cfe");
}

TEST(CompileCommand, AProjectOfferingTwoSlotsNeedsSlotAndAttachesOnlyTheChosenOnesSprites) {
    SampleProject project;
    // One sprite with the letter y is enough to make the project offer slot 0y beside 0z.
    fs::copy_file(project.sprite("a04z.c16"), project.sprite("a04y.c16"));
    const auto out = project.outside("egg.agents");

    const auto unchosen = runOvicraft({"compile", project.str(), "-o", out});
    // An unclear choice counts as wrong usage: the message must list both slots and name the
    // option that settles it, and nothing is written.
    EXPECT_EQ(unchosen.exitCode, 2);
    EXPECT_NE(unchosen.err.find("0y"), std::string::npos) << unchosen.err;
    EXPECT_NE(unchosen.err.find("0z"), std::string::npos) << unchosen.err;
    EXPECT_NE(unchosen.err.find("--slot"), std::string::npos) << unchosen.err;
    EXPECT_FALSE(fs::exists(out));

    // Slot y has no female head sprite, so no female glyph comes with it.
    const auto lacking = runOvicraft({"compile", project.str(), "--slot", "0y", "-o", out});
    EXPECT_EQ(lacking.exitCode, 1);
    EXPECT_NE(lacking.err.find("no female head sprite of slot 0y (a4?y.c16, ? an age from 0 to 7) to make the female "
                               "glyph of; give the glyph with --female-glyph FILE"),
              std::string::npos)
        << lacking.err;

    // The slot's letter is accepted in capitals, so 0Z chooses the files of slot 0z.
    const auto chosen = runOvicraft({"compile", project.str(), "--slot", "0Z", "-o", out});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    const auto files = fileBlockNames(readAgent(out));
    EXPECT_EQ(std::ranges::find(files, "a04y.c16"), files.end());
    // The total is the same as for the untouched sample, so the extra a04y.c16 was left out and no
    // sprite of slot z was lost.
    EXPECT_EQ(countWithExtension(files, ".c16"), SAMPLE_SPRITES + 2);
}

TEST(CompileCommand, FindsSpritesInNestedFoldersAndTakesPickedGlyphsAndNames) {
    SampleProject project;
    fs::create_directories(project.folder / "parts" / "body");
    for (const auto* name : {"b04z.c16", "b44z.c16", "c05z.c16"}) {
        // The sprites are moved, not copied, so they can only be found by walking down two
        // folders.
        fs::rename(project.sprite(name), project.folder / "parts" / "body" / name);
    }
    const auto out = project.outside("egg.agents");
    const auto result =
        runOvicraft({"compile", project.str(), "--name", "Fire Ettin", "--genus", "ettin", "--genome", "twb",
                     "--male-glyph", project.sprite("a05z.c16").string(), "--male-frame", "3", "--male-glyph-name",
                     "MaleEgg.C16", "--genome-name", "fire.gen", "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto agent = readAgent(out);
    const auto files = fileBlockNames(agent);
    // The chosen glyph name keeps its capitals but gets a lower-case extension: MaleEgg.C16
    // becomes MaleEgg.c16. The three sprites keep their bare names, without the folders they were
    // moved to.
    for (const auto* name : {"b04z.c16", "b44z.c16", "c05z.c16", "MaleEgg.c16", "fire.gen"}) {
        EXPECT_NE(std::ranges::find(files, name), files.end()) << name;
    }
    EXPECT_EQ(stringTag(agent, "Egg Glyph File"), "MaleEgg.c16");
    // No female glyph was picked, so it is still generated and named after the egg: "Fire Ettin"
    // gives fire_ettin_female_glyph.c16.
    EXPECT_EQ(stringTag(agent, "Egg Glyph File 2"), "fire_ettin_female_glyph.c16");
    // The option was given as fire.gen; the tag holds the name without the extension, while the
    // attached file keeps it.
    EXPECT_EQ(stringTag(agent, "Genetics File"), "fire");
}

TEST(CompileCommand, AFailedCompileLeavesAnExistingAgentUntouched) {
    struct Case {
        std::string what;
        std::function<void(SampleProject&)> damage;
        std::vector<std::string> extra;
        std::string message;
    };
    // The first case needs --allow-outside, since the link would otherwise be refused for leading
    // outside the project before its content could be judged. The second passes BROKEN as a marker
    // for a path that is known only once the project exists.
    const std::vector<Case> cases{
        {"a sprite that is a link to a private file",
         [](SampleProject& p) {
             fs::remove(p.sprite("c04z.c16"));
             fs::create_symlink("/etc/passwd", p.sprite("c04z.c16"));
         },
         {"--allow-outside"},
         "c04z.c16\" is not a C16 sprite: its header"},
        {"an unreadable genome",
         [](SampleProject& p) { p.root.write("broken.gen", "gen3 not a genome"); },
         {"--genome", "BROKEN"},
         "broken.gen: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleProject project;
        c.damage(project);
        const auto out = project.root.write("egg.agents", "an earlier agent");
        // The listing is taken after the damage and after the earlier agent is written, so a
        // difference later can only come from the compile.
        const auto before = filesBelow(project.root.path());
        std::vector<std::string> args{"compile", project.str(), "-o", out.string()};
        // Replaces the marker with the real path of the broken genome in this case's folder.
        for (const auto& arg : c.extra) args.push_back(arg == "BROKEN" ? project.outside("broken.gen") : arg);
        const auto result = runOvicraft(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(readFileBytes(out), std::vector<std::uint8_t>(std::string_view("an earlier agent").begin(),
                                                                std::string_view("an earlier agent").end()));
        // Comparing all files below the root catches a temporary file that a failed compile leaves
        // behind.
        EXPECT_EQ(filesBelow(project.root.path()), before) << "no file is left beside the agent";
    }
}

// The agent is written as it is made: the compile holds one attached file at a time, never
// the whole agent (nor a second copy of it).
TEST(CompileCommand, TheAgentIsWrittenWithoutBeingHeldWhole) {
    SampleProject project;
    std::uintmax_t bigSize = 0;
    {
        // Let go before the runs: the memory measured is a child's, forked from this process.
        const auto big = largeC16(1000, 4);  // about 8 MiB
        // Eight parts, b to i, get the large picture in place of their male sprite of age 4. That
        // makes the agent about 8 * 8 = 64 MiB larger.
        for (const char part : std::string("bcdefghi")) project.root.write("project/" + std::string{part} + "04z.c16", big);
        bigSize = big.size();
    }
    const auto out = project.outside("egg.agents");
    // The memory the program needs just to start is measured first, so that only the compile's own
    // share is judged below.
    const auto atStart = peakMebibytesOf({OVICRAFT_EXECUTABLE, "--version"});
    const auto peak = peakMebibytesOf({OVICRAFT_EXECUTABLE, "compile", project.str(), "--genome", "cfe", "-o", out});
    // A result of 254 or more is taken as a failed run, not as a measurement.
    ASSERT_LT(peak, 254) << "the compile failed";
    // The agent must be larger than the eight big sprites together. Otherwise a low peak could
    // simply mean that they were not attached.
    EXPECT_GT(fs::file_size(out), 8 * bigSize);
#if defined(__SANITIZE_ADDRESS__) || ASAN_BY_CLANG
    // GTEST_SKIP returns from the test, so the limit below is not checked under AddressSanitizer,
    // while the checks above have already run.
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the peak says nothing of the compile";
#endif
    // 32 MiB is room for a few sprites of 8 MiB but only half of the 64 MiB attached, so holding
    // the whole agent in memory would go over the limit.
    EXPECT_LT(peak - atStart, 32) << "an agent of " << (fs::file_size(out) >> 20) << " MiB";
}

TEST(CompileCommand, FilesLeadingOutsideTheProjectAreRefusedUnlessAllowed) {
    SampleProject project;
    const auto shared = project.outside("shared-q04z.c16");
    // The sprite is moved out and a link takes its place, so the project still offers the file but
    // its content lies outside.
    fs::rename(project.sprite("q04z.c16"), shared);
    fs::create_symlink(shared, project.sprite("q04z.c16"));
    // A linked folder outside: not walked unless allowed.
    fs::create_directories(project.root.path() / "more");
    // The sample's ages end at 6, so a07z.c16 has a name that no file in the project has yet.
    fs::copy_file(project.sprite("a04z.c16"), project.root.path() / "more" / "a07z.c16");
    fs::create_directory_symlink(project.root.path() / "more", project.folder / "More");
    const auto out = project.outside("egg.agents");

    const auto refused = runOvicraft({"compile", project.str(), "-o", out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Refusing to attach files that lead outside the project folder: "), std::string::npos)
        << refused.err;
    // The message has to give both the link's path in the project and the place it leads to, so
    // the user can judge whether to allow it.
    EXPECT_NE(refused.err.find("\"" + project.sprite("q04z.c16").string() + "\" (to \"" + shared + "\")"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(out));

    const auto result = runOvicraft({"compile", project.str(), "-o", out, "--allow-outside", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Allowing such files does not silence the matter: the link is still named on standard error.
    EXPECT_NE(result.err.find(project.sprite("q04z.c16").string()), std::string::npos) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    // The arrays are compared in order, with More/a07z.c16 before q04z.c16. Both are given by
    // their path inside the project, not by the link's target.
    EXPECT_EQ(json["filesOutsideProject"], nlohmann::json::array({(project.folder / "More" / "a07z.c16").string(),
                                                                  project.sprite("q04z.c16").string()}));
    const auto files = fileBlockNames(readAgent(out));
    EXPECT_NE(std::ranges::find(files, "q04z.c16"), files.end());
    EXPECT_NE(std::ranges::find(files, "a07z.c16"), files.end());
}

TEST(CompileCommand, ShowsItsProgressOnATerminalOnly) {
    SampleProject project;
    const auto out = project.outside("egg.agents");
    // `script` runs the command on a pseudo-terminal and copies what it shows.
    const auto command = std::string(OVICRAFT_EXECUTABLE) + " compile " + project.str() + " -o " + out;
    // With -e, script returns the exit code of the command it ran, which the assertion below
    // relies on; -q drops its own messages, and the recording goes to /dev/null.
    const auto onTerminal = ovicraft::testing::runProcess({"/usr/bin/script", "-qec", command, "/dev/null"});
    ASSERT_EQ(onTerminal.exitCode, 0) << onTerminal.out;
    // 438 is every attached file: 238 sprites, 196 ATT files, 2 glyphs and 2 genome files.
    for (const auto* phase : {"Compiling: scan", "Compiling: genome", "Compiling: glyphs",
                              "Compiling: attaching 438 of 438", "Compiling: writing"}) {
        EXPECT_NE(onTerminal.out.find(phase), std::string::npos) << phase;
    }
    // Here standard error is not a terminal, so no progress may show up in it.
    const auto piped = runOvicraft({"compile", project.str(), "-o", out});
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
}

// Each case has one fault in its options. --male-frame 2 is refused because no --male-glyph goes
// with it, while the last case gives the glyph but a frame below 0.
TEST(CompileCommand, BadUsageIsRefusedBeforeAnythingIsRead) {
    SampleProject project;
    const std::vector<std::vector<std::string>> cases{
        {"--genus", "dragon"}, {"--slot", "9z"},  {"--slot", "0"},           {"--male-frame", "2"},
        {"--genome", "x.txt"}, {"--bogus"},      {"--male-glyph", "a.c16", "--male-frame", "-1"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args{"compile", project.str()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = runOvicraft(args);
        EXPECT_EQ(result.exitCode, 2) << extra.front() << ": " << result.err;
        EXPECT_NE(result.err.find("usage: ovicraft compile PROJECT"), std::string::npos) << result.err;
    }
    // The cases name no output, so a compile that ran by mistake would have left its agent at this
    // default path.
    EXPECT_FALSE(fs::exists(project.folder / "project.agents"));
    // The path exists but is a sprite, so the options are in order and the failure is one of the
    // run: exit code 1, not 2.
    const auto notAFolder = runOvicraft({"compile", project.sprite("a04z.c16").string()});
    EXPECT_EQ(notAFolder.exitCode, 1);
    EXPECT_NE(notAFolder.err.find("not a folder"), std::string::npos) << notAFolder.err;
    // A folder the system cannot reach is told as that, not as a folder that is not there.
    const auto tooLong = runOvicraft({"scan", (project.folder / std::string(5000, 'd')).string()});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.err.find(": File name too long"), std::string::npos) << tooLong.err;
    EXPECT_EQ(tooLong.err.find("no such folder"), std::string::npos) << tooLong.err;
}

// A 60 by 60 picture with a dark edge two pixels wide, as a glyph made elsewhere has.
RgbaImage finishedGlyph() {
    // The box starts at 2, 2 and is 56 wide and high, and 2 + 56 + 2 = 60, so a border of two
    // pixels is left on each side.
    RgbaImage glyph = boxImage(60, 60, 2, 2, 56, 56, RED);
    for (auto& p : glyph.pixels) {
        // Pixels outside the box have alpha 0. Giving them an opaque dark colour turns the border
        // into part of the picture.
        if (p.a == 0) p = Rgba{0, 4, 0, 255};
    }
    return glyph;
}

// Each case checks that the message starts with the command and the expected text, fills a single
// line and leaves no agent behind. The paths differ for each project, so prepare and line are
// functions called once the project exists: prepare changes the files and returns the extra
// arguments, line gives the expected message.
TEST(CompileCommand, EachFailureIsOneLineNamingTheFileAndWhatToDo) {
    struct Case {
        std::string what;
        std::function<std::vector<std::string>(SampleProject&)> prepare;
        std::function<std::string(const SampleProject&)> line;
        int exitCode = 1;
    };
    const auto removeHeads = [](SampleProject& p, char genusDigit) {
        // Removes every head the sample has for one gender, ages 0 to 6. With genusDigit '4' that
        // is a40z.c16 to a46z.c16, all female.
        for (char age = '0'; age <= '6'; ++age) fs::remove(p.sprite(std::string("a") + genusDigit + age + "z.c16"));
    };
    const std::vector<Case> cases{
        {"a genome that is not one",
         [](SampleProject& p) {
             p.root.write("broken.gen", "gen3 not a genome");
             return std::vector<std::string>{"--genome", p.outside("broken.gen")};
         },
         [](const SampleProject& p) { return p.outside("broken.gen") + ": "; }},
        {"no male head sprite",
         [&](SampleProject& p) {
             removeHeads(p, '0');
             return std::vector<std::string>{};
         },
         [](const SampleProject& p) {
             return p.str() + ": no male head sprite of slot 0z (a0?z.c16, ? an age from 0 to 7) to make the male "
                              "glyph of; give the glyph with --male-glyph FILE";
         }},
        {"no female head sprite",
         [&](SampleProject& p) {
             removeHeads(p, '4');
             return std::vector<std::string>{};
         },
         [](const SampleProject& p) {
             return p.str() + ": no female head sprite of slot 0z (a4?z.c16, ? an age from 0 to 7) to make the female "
                              "glyph of; give the glyph with --female-glyph FILE";
         }},
        {"a head sprite without frame 9",
         [](SampleProject& p) {
             // This replaces the female head of age 4 with a sprite of 3 frames, 0 to 2. The glyph
             // is made from frame 9 unless told otherwise, so the compile has to stop here.
             p.root.write("project/a44z.c16", numberedC16(3));
             return std::vector<std::string>{};
         },
         [](const SampleProject& p) {
             return p.sprite("a44z.c16").string() + ": frame 9 is out of range; the sprite has 3 frames (0 to 2); "
                                                    "give the female glyph with --female-glyph (and --female-frame)";
         }},
        {"a picked sprite without frame 9",
         [](SampleProject& p) {
             p.root.write("three.c16", numberedC16(3));
             return std::vector<std::string>{"--male-glyph", p.outside("three.c16")};
         },
         [](const SampleProject& p) {
             return p.outside("three.c16") + ": frame 9 is out of range; the sprite has 3 frames (0 to 2); choose one "
                                             "with --male-frame";
         }},
        {"a frame option that is not a number",
         [](SampleProject& p) {
             // The sprite itself is fine; the frame number x is what fails, and as a fault in the
             // arguments it gives exit code 2.
             p.root.write("three.c16", numberedC16(3));
             return std::vector<std::string>{"--female-glyph", p.outside("three.c16"), "--female-frame", "x"};
         },
         [](const SampleProject&) { return std::string("--female-frame needs a frame number from 0 up, not 'x'"); },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleProject project;
        std::vector<std::string> args{"compile", project.str(), "-o", project.outside("egg.agents")};
        // prepare runs here, before the compile, so its changes to the project are in place when
        // the command starts.
        for (auto& extra : c.prepare(project)) args.push_back(std::move(extra));
        const auto result = runOvicraft(args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        const auto expected = "ovicraft compile: " + c.line(project);
        // Only the start is compared because the broken genome's message goes on with the parser's
        // own reason.
        EXPECT_TRUE(result.err.starts_with(expected)) << result.err;
        // A usage error adds a line with the usage, so one line is taken off for exit code 2; in
        // each case one line of message must remain.
        const auto lines = std::ranges::count(result.err, '\n') - (c.exitCode == 2 ? 1 : 0);  // and the usage
        EXPECT_EQ(lines, 1) << result.err;
        // These are words from inside the program that a user should not see. "--frame " does not
        // match within --male-frame or --female-frame, which have a single hyphen before the word
        // frame, so naming the real options is allowed.
        for (const auto* internal : {"Exception", "Caused by", "InlineFileError", "--frame "}) {
            EXPECT_EQ(result.err.find(internal), std::string::npos) << internal << " in " << result.err;
        }
        EXPECT_FALSE(fs::exists(project.outside("egg.agents")));
    }
}

TEST(CompileCommand, AOneFrameGlyphOfGlyphSizeIsUsedAsItIs) {
    SampleProject project;
    const auto source = finishedGlyph();
    // The glyph is written as a sprite with one frame of 60 by 60, the size a finished glyph has,
    // so there is nothing left to crop or scale.
    project.root.write("glyph.c16", compiledC16({source}));
    const auto out = project.outside("egg.agents");
    const auto result = runOvicraft({"compile", project.str(), "--male-glyph", project.outside("glyph.c16"), "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto agent = readAgent(out);
    const auto glyph = std::ranges::find_if(agent.blocks, [&](const pray::PrayFileBlock& b) {
        // The block is found through the tag that points to it, so the test also shows that the
        // tag names a file that is really attached.
        return b.name == stringTag(agent, "Egg Glyph File");
    });
    ASSERT_NE(glyph, agent.blocks.end());
    const auto frames = readSpriteFrames("glyph.c16", glyph->data);
    ASSERT_EQ(frames.size(), 1u);
    // The frames are compared pixel by pixel after being encoded and decoded again. The picture's
    // colours must therefore be ones the sprite format gives back exactly, or the test would fail
    // without any fault in the compile.
    EXPECT_EQ(*frames[0]->image(), source);
}

// The table goes beyond compile: scan, inspect and genome info must report failures in the same
// shape. The case with --bogus shows that an error in the options themselves is given as JSON as
// well.
TEST(CompileCommand, AFailureAskedForAsJsonIsAJsonObjectOnStandardOutput) {
    SampleProject project;
    project.root.write("broken.gen", "gen3 not a genome");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string start;
    } cases[] = {
        {{"compile", project.str(), "--genome", project.outside("broken.gen"), "--json"}, 1, project.outside("broken.gen")},
        {{"compile", project.str(), "--json", "--bogus"}, 2, "unknown option"},
        {{"scan", project.outside("missing"), "--json"}, 1, ""},
        {{"inspect", project.outside("missing.agents"), "--json"}, 1, ""},
        {{"genome", "info", project.outside("broken.gen"), "--json"}, 1, project.outside("broken.gen")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const auto result = runOvicraft(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        nlohmann::json json;
        // Parsing inside the assertion lets a failure show the text that was not JSON, and stops
        // the test before it looks for keys.
        ASSERT_NO_THROW(json = nlohmann::json::parse(result.out)) << result.out;
        const auto& error = json.at("error");
        EXPECT_EQ(error.at("exitStatus"), c.exitCode);
        const auto message = error.at("message").get<std::string>();
        EXPECT_TRUE(message.starts_with(c.start)) << message;
        // The JSON does not replace the message for people: the same words must be on standard
        // error too.
        EXPECT_NE(result.err.find(message), std::string::npos) << "the same failure on standard error: " << result.err;
    }
    // Without --json standard output stays empty.
    EXPECT_EQ(runOvicraft({"inspect", project.outside("missing.agents")}).out, "");
}

// Each case aims the output at a file the egg is read from, spelt differently from the way it was
// given or found. Comparing paths as text would miss these, so the command has to recognise the
// file itself.
TEST(CompileCommand, RefusesToReplaceAnyFileTheEggIsMadeFromHoweverItIsSpelt) {
    SampleProject project;
    const auto root = project.root.path();
    project.root.write("my.gen", genetics::fixtures::everyKindGenome(3).bytes());
    // The .gno file is never named to the compile as an input. It counts as one because it lies
    // beside my.gen under the same name.
    project.root.write("my.gno", "companion notes");
    project.root.write("glyph.bmp", image::testing::makeBmp24(image::RgbaImage(8, 8, std::vector<image::Rgba>(64, {200, 30, 30, 255}))));
    fs::create_directories(root / "heads");
    fs::copy_file(project.sprite("a04z.c16"), root / "heads/head.c16");
    // The link lies outside the project but leads to one of its sprites, so writing through it
    // would destroy an attachment.
    fs::create_symlink(project.sprite("b04z.c16"), root / "alias.agents");
    const auto genome = (root / "my.gen").string();
    const struct {
        const char* what;
        std::vector<std::string> args;  // run in the project's parent folder
        fs::path victim;
    } cases[] = {
        {"the genome's companion", {"--genome", genome, "-o", "my.gno"}, root / "my.gno"},
        {"the companion by another spelling", {"--genome", genome, "-o", "project/../my.gno"}, root / "my.gno"},
        {"a picture glyph", {"--male-glyph", "glyph.bmp", "-o", (root / "glyph.bmp").string()}, root / "glyph.bmp"},
        {"a sprite glyph given by a relative path",
         {"--female-glyph", "heads/head.c16", "-o", "./heads/../heads/head.c16"},
         root / "heads/head.c16"},
        {"an attachment through a link", {"-o", "alias.agents"}, project.sprite("b04z.c16")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = readFileBytes(c.victim);
        std::vector<std::string> args{OVICRAFT_EXECUTABLE, "compile", project.str()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The program is run from the project's parent folder because the table's relative paths,
        // such as project/../my.gno, are meant from there.
        const auto result = ovicraft::testing::runProcess(args, {.workingDirectory = root.string()});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("one of the files the egg is made from; choose another file"), std::string::npos)
            << result.err;
        // The exit code alone is not enough: the file could have been emptied before the refusal,
        // so its bytes are compared.
        EXPECT_EQ(readFileBytes(c.victim), before);
    }
    // The link must still be a link, neither removed nor replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(root / "alias.agents"));
}

TEST(CompileCommand, TheDefaultOutputIsNeverWrittenThroughALinkButANamedOneIs) {
    SampleProject project;
    const std::string secret = "export SECRET=1\n";
    const auto private_ = project.root.write("bashrc", secret);
    const auto link = project.folder / "project.agents";
    // The link sits exactly where the agent goes when no -o is given, so the first run meets it
    // without having named it.
    fs::create_symlink(private_, link);

    const auto unnamed = runOvicraft({"compile", project.str()});
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_NE(unnamed.err.find("Cannot write " + link.string() + ": it is a symbolic link"), std::string::npos)
        << unnamed.err;
    EXPECT_NE(unnamed.err.find("name the output file with -o"), std::string::npos) << unnamed.err;
    // The file behind the link must keep its bytes when the default path is refused.
    EXPECT_EQ(readFileBytes(private_), std::vector<std::uint8_t>(secret.begin(), secret.end()));

    const auto named = runOvicraft({"compile", project.str(), "-o", link.string()});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    // With the path named by -o the agent goes through the link: the link stays, and the file it
    // leads to now holds the agent.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAgent(private_).blocks.front().type, "EGGS");
}

// Raises Ctrl-C in this process when the compile is requested, as a user would press it
// while the compile starts.
class InterruptOnCompileRequest final : public log::ILoggerObject {
public:
    // All four kinds of message go to check, so the signal does not depend on the level at which
    // the request is logged.
    void log(bool, const std::string& m, std::optional<log::LoggerColor>) override { check(m); }
    void info(bool, const std::string& m, std::optional<log::LoggerColor>) override { check(m); }
    void warning(const std::string& m, std::optional<log::LoggerColor>) override { check(m); }
    void error(const std::string& m, std::optional<log::LoggerColor>) override { check(m); }
    std::optional<std::string> getColorPrefix(std::optional<log::LoggerColor>) override { return std::nullopt; }
    void logMemory() override {}
    std::optional<bool> prependLogType() const override { return false; }

private:
    static void check(const std::string& message) {
        // std::raise runs the signal's handler in this thread before it returns, so the interrupt
        // comes exactly at this message and not after some delay. The match is on the logged text:
        // if the action's name changes, no signal is raised and the test fails on its exit code.
        if (message.starts_with("Action: RequestCompileAction")) std::raise(SIGINT);
    }
};

TEST(CompileCommand, CtrlCDuringTheCompileCancelsItAndWritesNothing) {
    SampleProject project;
    const auto out = project.root.write("egg.agents", "an earlier agent");
    const auto before = filesBelow(project.root.path());
    // The logger is shared by the whole process, so it must be set before runCli and taken away
    // after it.
    log::Log::setLogger(std::make_shared<InterruptOnCompileRequest>());
    std::ostringstream stdoutText;
    std::ostringstream stderrText;
    const std::vector<std::string> args{"compile", project.str(), "-o", out.string(), "--verbose"};
    // runCli is called directly instead of starting the program, since the logger above can only
    // see messages logged in this process.
    const auto status = runCli(args, stdoutText, stderrText);
    // Left in place, the logger would raise SIGINT again at the next compile requested in this
    // process. It is reset before the checks, so a failing check cannot skip it.
    log::Log::reset();

    // 130 is the shell's convention for a command ended by a signal: 128 plus 2, the number of
    // SIGINT.
    EXPECT_EQ(status, 130) << stderrText.str();
    EXPECT_NE(stderrText.str().find("Cancelled compilation"), std::string::npos) << stderrText.str();
    EXPECT_EQ(readFileBytes(out), std::vector<std::uint8_t>(std::string_view("an earlier agent").begin(),
                                                            std::string_view("an earlier agent").end()));
    // The listing was taken before the run with the earlier agent in it, so the cancelled compile
    // may neither add nor remove a file.
    EXPECT_EQ(filesBelow(project.root.path()), before);
}

}  // namespace
}  // namespace ovicraft::cli::testing
