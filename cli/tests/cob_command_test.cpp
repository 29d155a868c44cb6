/*
 * Tests how inspect and agent unpack treat COB files, the agent files of the first two Creatures
 * games. The samples are put together byte by byte from fixture helpers, written to a temporary
 * directory and given to the real program. The expected offsets, sizes and pixels follow from
 * those bytes, so changing a sample means working them out again. The inspect tests cover
 * listings, warnings and damaged files; the unpack tests compare the written files and check that
 * nothing lands outside the chosen folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cob/tests/cob_fixture.hpp"
#include "image/image_codec.hpp"
#include "project_fixture.hpp"
#include "sprites/color_palette.hpp"
#include "support/temp_dir.hpp"

// In a namespace of its own, so that the COB fixtures' helpers are found before the PRAY
// fixtures' of the same names where the test files are compiled together.
namespace ovicraft::cli::testing {
namespace {

using namespace ovicraft::cob::fixtures;
using ovicraft::testing::readFileBytes;
using ovicraft::testing::TempDir;
namespace fs = std::filesystem;

// A C1 COB: quantity 7, expiry 31/12/1999, quantity used 3, sprinkle 1, one object and one
// install script, a 2 by 2 picture stored bottom row first (01 02 / 03 04 on disk, 03 04 on top).
const Bytes BALL = u16(1) + u16(7) + u32(12) + u32(31) + u32(1999) + u16(1) + u16(1) + u16(3) + u16(1) +
                   c1String("scrp 2 5 1 9,endm") + c1String("new: simp 2 5 1 \"ball\" 1 0 0,endm") + u32(2) +
                   u32(2) + u16(2) + Bytes{1, 2, 3, 4} + c1String("Ball") + c1String("A red b\xE9ll");
// Has the layout of the sample above with no object script, one install script and no picture, and
// it ends after the name, without a description. Beside a .cob and under an .rcb name, its install
// script counts as a removal script.
const Bytes BALL_REMOVER = u16(1) + u16(0) + u32(0) + u32(0) + u32(0) + u16(0) + u16(1) + u16(0) + u16(0) +
                           c1String("enum 2 5 1,kill targ,next") + u32(0) + u32(0) + u16(0) + c1String("Remover");

// The agent behind both the sample's bytes and the sizes expected of them. Its three thumbnail
// pixels are pure red, green and blue in 5-6-5 form, so swapped channels would show.
ovicraft::cob::C2Agent tinyAgent() {
    ovicraft::cob::C2Agent agent;
    agent.quantityRemaining = 5;
    agent.reuseInterval = 60;
    agent.expiryDay = 24;
    agent.expiryMonth = 12;
    agent.expiryYear = 2030;
    agent.name = "Tiny";
    agent.description = "A tiny agent";
    agent.installScript = "new: simp tiny 1 0 100 0";
    agent.removeScript = "enum 2 22 1000 kill targ next";
    agent.eventScripts = {"scrp 2 22 1000 1 endm"};
    agent.dependencies = {{0, "TINY.S16"}};
    agent.thumbnail = {3, 1, {0xF800, 0x07E0, 0x001F}};
    return agent;
}

// Four blocks follow the signature, and the listing's byte positions depend on their order. The
// second file's name points out of the folder on purpose, for the unpack test. The author's day
// stands before the month, so 1, 2, 2001 is 1 February.
const Bytes TINY = text("cob2") + c2Block("agnt", c2AgentData(tinyAgent())) +
                   c2Block("file", c2FileData({0, 0, 0, "tiny.s16", {1, 0, 0, 0, 0, 0}})) +
                   c2Block("file", c2FileData({0, 1, 0, "../up.wav", {9}})) +
                   c2Block("auth", c2AuthorData({0, 1, 2, 2001, 3, 4, "Ann", "ann@example.org", "", ""}));

// The digest of the first file's six bytes, used for the text and the JSON listing; it has to
// change whenever those bytes do.
const std::string SHA_OF_TINY_S16 = "36c159d76b52e03e496363607c5940227f62f4e048df344b050159bc97bba3d7";

TEST(InspectCob, AC1CobIsListedAsTextAndJson) {
    TempDir dir;
    const auto path = dir.write("ball.cob", BALL).string();
    const auto result = runOvicraft({"inspect", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The description is stored with the single byte E9 and has to come out as the UTF-8 pair C3
    // A9. The whole listing is compared, so spacing and line order count as well.
    EXPECT_EQ(result.out, path + ": C1 COB, " + std::to_string(BALL.size()) + " bytes\n"
                          "\n"
                          "Name \"Ball\"\n"
                          "  description \"A red b\xC3\xA9ll\"\n"
                          "  expiry year 1999, month 12, day 31\n"
                          "  quantity available 7, quantity used 3, sprinkle 1\n"
                          "  object scripts: 1\n"
                          "    1: 17 bytes\n"
                          "  install scripts: 1\n"
                          "    1: 33 bytes\n"
                          "  picture 2 x 2 pixels\n");

    const auto json = runOvicraft({"inspect", "--json", path});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["format"], "C1 COB");
    EXPECT_EQ(document["file"], path);
    EXPECT_EQ(document["description"], "A red b\xC3\xA9ll");
    EXPECT_EQ(document["expiry"], (nlohmann::json{{"year", 1999}, {"month", 12}, {"day", 31}}));
    EXPECT_EQ(document["installScripts"][0]["text"], "new: simp 2 5 1 \"ball\" 1 0 0,endm");
    EXPECT_EQ(document["picture"]["width"], 2);

    // The same bytes under an .rcb name are removal scripts.
    const auto rcb = runOvicraft({"inspect", "--json", dir.write("ball.Rcb", BALL).string()});
    // The mixed-case ending shows that letter case doesn't matter when the name decides how the
    // scripts are read.
    EXPECT_EQ(nlohmann::json::parse(rcb.out)["removalScripts"].size(), 1u) << rcb.err;
}

TEST(InspectCob, AC2CobIsListedAsTextAndJson) {
    TempDir dir;
    const auto path = dir.write("tiny.cob", TINY).string();
    const auto result = runOvicraft({"inspect", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto agentSize = c2AgentData(tinyAgent()).size();
    // The first file block starts after the 4 bytes of "cob2", the 8-byte header of the agent
    // block and the agent's data. The 33 and 29 added further down are the full sizes of the two
    // file blocks: the second name is one character longer and its content five bytes shorter, and
    // 33 + 1 - 5 = 29.
    const auto firstFile = 12 + agentSize;
    EXPECT_EQ(result.out,
              path + ": C2 COB, " + std::to_string(TINY.size()) + " bytes, 1 agent, 2 files, 1 author block\n"
              "\n"
              "Agent 1: \"Tiny\" (block at byte 4)\n"
              "  description \"A tiny agent\"\n"
              "  expiry year 2030, month 12, day 24\n"
              "  quantity remaining 5, last used 0, reuse interval 60\n"
              "  install script 24 bytes, remove script 29 bytes\n"
              "  event scripts: 1\n"
              "    1: 21 bytes\n"
              "  dependencies: 1\n"
              "    image (type 0) \"TINY.S16\"\n"
              "  thumbnail 3 x 1 pixels\n"
              "\n"
              "File 1: image (type 0) \"tiny.s16\" (block at byte " + std::to_string(firstFile) + ")\n"
              "  size 6 bytes, sha256 " + SHA_OF_TINY_S16 + "\n"
              "\n"
              "File 2: sound (type 1) \"../up.wav\" (block at byte " + std::to_string(firstFile + 33) + ")\n"
              "  size 1 byte, sha256 2b4c342f5433ebe591a1da77e013d1b72475562d48578dca8b84bac6651c3cb9\n"
              "\n"
              "Author \"Ann\" (block at byte " + std::to_string(firstFile + 33 + 29) + ")\n"
              "  created year 2001, month 2, day 1, version 3.4\n"
              "  e-mail \"ann@example.org\", URL \"\"\n"
              "  comments \"\"\n");

    const auto json = runOvicraft({"inspect", path, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    EXPECT_EQ(document["format"], "C2 COB");
    EXPECT_EQ(document["agents"][0]["installScript"]["text"], "new: simp tiny 1 0 100 0");
    EXPECT_EQ(document["agents"][0]["dependencies"][0]["name"], "TINY.S16");
    EXPECT_EQ(document["files"][0]["sha256"], SHA_OF_TINY_S16);
    EXPECT_EQ(document["authors"][0]["creation"], (nlohmann::json{{"year", 2001}, {"month", 2}, {"day", 1}}));
    EXPECT_EQ(document["warnings"], nlohmann::json::array());

    // What is read past is told after the listing.
    const auto odd = dir.write("odd.cob", TINY + c2Block("pict", {1, 2, 3}));
    // The sample already has four blocks, so the added one is number 5 and starts where the sample
    // ended. An unknown block is only a warning, and the exit status stays 0.
    const auto warned = runOvicraft({"inspect", odd.string()});
    ASSERT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_TRUE(warned.out.ends_with("\nWarnings: 1\n  block 5 ('pict' at byte " + std::to_string(TINY.size()) +
                                     "): an unknown block type; its 3 bytes were passed over\n"))
        << warned.out;
}

TEST(InspectCob, ADamagedCobIsNamedWithItsFaultAndOffset) {
    TempDir dir;
    // The offsets can be worked out from the samples. In cut.cob the header takes 24 bytes and the
    // script's length one more, so its text starts at byte 25 and 5 of the 30 bytes are left for
    // the 17 needed. In cut.cob2 the signature and block header take 12 of 20 bytes, leaving 8. In
    // odd.RCB the second width follows 24 header bytes and two 4-byte sizes, at byte 32.
    const struct {
        const char* name;
        Bytes content;
        std::string message;
    } cases[] = {
        {"cut.cob", Bytes(BALL.begin(), BALL.begin() + 30),
         "C1 COB: object script 1 at byte 25 runs past the end of the file: it needs 17 bytes, 5 are left"},
        {"odd.RCB", u16(1) + u16(0) + u32(0) + u32(0) + u32(0) + u16(0) + u16(0) + u32(0) + u32(2) + u32(2) + u16(3),
         "C1 COB: the second picture width at byte 32 is 3, neither 0 nor the width 2"},
        {"cut.cob2", Bytes(TINY.begin(), TINY.begin() + 20),
         "C2 COB: block 1 ('agnt' at byte 4): its size " + std::to_string(c2AgentData(tinyAgent()).size()) +
             " runs past the end of the file (8 bytes are left)"},
        // Without a COB's name, what does not read as a C1 COB is not taken for one.
        {"cut.bin", Bytes(BALL.begin(), BALL.begin() + 30), "Not a PRAY file: it does not begin with \"PRAY\""},
    };
    for (const auto& [name, content, message] : cases) {
        const auto path = dir.write(name, content).string();
        const auto result = runOvicraft({"inspect", path});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_EQ(result.err, "ovicraft inspect: " + path + ": " + message + "\n") << name;
    }
}

// Decodes the picture so that tests compare pixels and don't depend on how the PNG was compressed.
ovicraft::image::RgbaImage pngAt(const fs::path& path) {
    return ovicraft::image::decodeImage(ovicraft::image::ImageFormat::PNG, readFileBytes(path));
}

TEST(AgentUnpackCob, AC1CobAndTheRcbBesideItAreWrittenOut) {
    TempDir dir;
    const auto cob = dir.write("ball.cob", BALL);
    // The name differs from ball.cob in letter case, so the remover has to be found without regard
    // to case.
    dir.write("BALL.RCB", BALL_REMOVER);
    const auto folder = dir.path() / "out";
    const auto result = runOvicraft({"agent", "unpack", cob.string(), "-o", folder.string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(filesBelow(folder), (std::vector<std::string>{"cob.json", "install script 1.cos", "object script 1.cos",
                                                            "picture.png", "picture.spr", "removal script 1.cos"}));
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["format"], "C1 COB");
    // In this report "description" is the path of the written cob.json, unlike the inspect
    // listing, where the same key holds the agent's own text.
    EXPECT_EQ(report["description"], (folder / "cob.json").string());

    EXPECT_EQ(readFileBytes(folder / "object script 1.cos"), text("scrp 2 5 1 9,endm"));
    EXPECT_EQ(readFileBytes(folder / "removal script 1.cos"), text("enum 2 5 1,kill targ,next"));
    // Rows from the top: the second stored row first.
    const auto& palette = ovicraft::sprites::ColorPalette::C1OpaqueBlack();
    const auto png = pngAt(folder / "picture.png");
    EXPECT_EQ(png.pixels, (std::vector<ovicraft::image::Rgba>{palette.color(3), palette.color(4), palette.color(1),
                                                               palette.color(2)}));
    // The sprite's pixel data starts at byte 10: 2 bytes of count, 4 of offset and 2 each for
    // width and height. The rows are turned here too, so 3 4 comes before 1 2.
    EXPECT_EQ(readFileBytes(folder / "picture.spr"), u16(1) + u32(10) + u16(2) + u16(2) + Bytes({3, 4, 1, 2}));

    const auto description = nlohmann::json::parse(readFileBytes(folder / "cob.json"));
    EXPECT_EQ(description["name"], "Ball");
    EXPECT_EQ(description["objectScripts"][0], (nlohmann::json{{"file", "object script 1.cos"}, {"size", 17}}));
    EXPECT_EQ(description["picture"]["png"], "picture.png");
    EXPECT_EQ(description["rcb"]["file"], "BALL.RCB");
    EXPECT_EQ(description["rcb"]["removalScripts"][0]["file"], "removal script 1.cos");
}

TEST(AgentUnpackCob, AC2CobsFilesStayInTheFolderAndNothingIsWrittenThroughALink) {
    TempDir dir;
    const auto cob = dir.write("tiny.cob", TINY);
    const auto folder = dir.path() / "out";
    const auto result = runOvicraft({"agent", "unpack", cob.string(), "-o", folder.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Unpacked the C2 COB " + cob.string() + " into " + folder.string() +
                              ": 8 files, described in " + (folder / "cob.json").string() + "\n");
    // Lists the parent directory and not just the output folder, so a file that escaped through
    // "../up.wav" would show up. The slash has become an underscore, which keeps the file inside.
    EXPECT_EQ(filesBelow(dir.path()),
              (std::vector<std::string>{"out/.._up.wav", "out/cob.json", "out/event script 1.cos",
                                        "out/install script.cos", "out/remove script.cos", "out/thumbnail.png",
                                        "out/thumbnail.s16", "out/tiny.s16", "tiny.cob"}));
    EXPECT_EQ(readFileBytes(folder / "tiny.s16"), (Bytes{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(readFileBytes(folder / ".._up.wav"), (Bytes{9}));
    // The 5- and 6-bit channels are shifted up without filling the low bits: 31 becomes 248 and 63
    // becomes 252, not 255.
    EXPECT_EQ(pngAt(folder / "thumbnail.png").pixels,
              (std::vector<ovicraft::image::Rgba>{{248, 0, 0, 255}, {0, 252, 0, 255}, {0, 0, 248, 255}}));
    // The pixel data starts at byte 14, after 4 + 2 bytes of file header and 4 + 2 + 2 for the one
    // picture; the 16-bit values are stored unchanged.
    EXPECT_EQ(readFileBytes(folder / "thumbnail.s16"),
              u32(1) + u16(1) + u32(14) + u16(3) + u16(1) + u16(0xF800) + u16(0x07E0) + u16(0x001F));
    const auto description = nlohmann::json::parse(readFileBytes(folder / "cob.json"));
    EXPECT_EQ(description["files"][1]["file"], ".._up.wav");
    // The description keeps the name as the COB had it, so the renaming can be traced back.
    EXPECT_EQ(description["files"][1]["name"], "../up.wav");

    const auto again = runOvicraft({"agent", "unpack", cob.string(), "-o", folder.string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("it exists; give --force"), std::string::npos) << again.err;
    fs::remove(folder / "tiny.s16");
    fs::remove(folder / "cob.json");
    // The link leads to the input COB itself, so writing through it would destroy the source, and
    // the byte comparison below would notice.
    fs::create_symlink(cob, folder / "tiny.s16");
    // The other files of the first unpack are still there, so --force is needed to get past them;
    // it must not extend to following a link.
    const auto planted = runOvicraft({"agent", "unpack", cob.string(), "-o", folder.string(), "--force"});
    EXPECT_EQ(planted.exitCode, 1);
    EXPECT_NE(planted.err.find("it is a symbolic link, and an unpack never writes through one"), std::string::npos)
        << planted.err;
    EXPECT_EQ(readFileBytes(cob), TINY);
    // The description was deleted before this run, so its absence shows that the refused unpack
    // did not write a new one.
    EXPECT_FALSE(fs::exists(folder / "cob.json"));
}

}  // namespace
}  // namespace ovicraft::cli::testing
