/*
 * Runs the built program's sprite export and blk build commands on files made in a temporary
 * folder, and checks exit codes, output texts and the files written. The expected pictures come
 * from reading the same bytes in-process through the sprite library, so command and library are
 * held to the same result. A background is a grid of 128 by 128 tiles stored column by column, and
 * most positions and sizes below follow from that. Bad input is expected to exit with 1 and
 * unfitting options with 2, with no output file in either case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "bytes/byte_source.hpp"
#include "image/image_codec.hpp"
#include "sprite_fixtures.hpp"
#include "sprites/blk_file.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli::testing {
namespace {

using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;
using sprites::testing::blkFile;
using sprites::testing::blkTiles;

// Gives the tests a picture to compare with that has not passed through the command or a PNG file.
sprites::BlkBackground readBackground(const Bytes& file) {
    bytes::ByteSpanSource source(file);
    return sprites::readBlk(source);
}

RgbaImage readPng(const std::filesystem::path& file) {
    return image::decodeImage(image::ImageFormat::PNG, readFileBytes(file));
}

// Works on its own copy, so the caller's bytes stay whole. The amount must not exceed the file's
// size, or the unsigned subtraction wraps around to a huge length.
Bytes cutShort(Bytes file, std::size_t by) {
    file.resize(file.size() - by);
    return file;
}

// The set makes the result independent of the order in which the directory is read, which is
// unspecified. Entries of subfolders are not visited, and a folder that does not exist throws.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Three columns of two tiles, each tile its own colour: the PNG shows them a column at a
// time, and the background built from that PNG is the file again, byte for byte.
TEST(BlkCommand, ExportJoinsTheTilesAndBuildWritesTheSameFileBack) {
    TempDir dir;
    // Pairs the format number stored in the file with the option that makes blk build write it.
    const struct {
        std::uint32_t format;
        const char* option;
    } cases[] = {{1, "--565"}, {0, "--555"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // Three columns by two rows give the 6 tiles declared here, one colour value for each, and
        // a picture of 3 * 128 = 384 by 2 * 128 = 256 pixels.
        const auto file = blkFile(c.format, 3, 2, 6, blkTiles({0x7C00, 0x03E0, 0x001F, 0x7FE0, 0x03FF, 0x4210}));
        // The option in the name keeps the files of the two cases apart in one folder. The ending
        // in capitals also requires the program to recognise the type whatever its case.
        const auto source = dir.write(std::string("room") + c.option + ".BLK", file).string();
        const auto png = dir.path() / (std::string("room") + c.option + ".png");
        const auto exported = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", png.string()});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_EQ(exported.out, "Wrote " + png.string() + " (384 by 256 pixels, 3 by 2 tiles)\n");
        EXPECT_EQ(exported.err, "");
        const auto picture = readPng(png);
        EXPECT_EQ(picture, readBackground(file).picture);
        EXPECT_EQ(picture.at(128, 0), readBackground(file).picture.at(128, 0));
        // The same 16 bits mean another colour in each format: 0x03E0 is full green in 555, but 31
        // of 63 steps of green in 565.
        const auto encoding = c.format == 1 ? sprites::ColorEncoding::X_565 : sprites::ColorEncoding::X_555;
        EXPECT_EQ(picture.at(0, 128), sprites::decodeColor(encoding, 0x03E0));  // tile 1: column 0, row 1
        EXPECT_EQ(picture.at(256, 0), sprites::decodeColor(encoding, 0x03FF));  // tile 4: column 2, row 0

        const auto rebuilt = dir.path() / (std::string("again") + c.option + ".blk");
        const auto built =
            runProcess({OVICRAFT_EXECUTABLE, "blk", "build", png.string(), "-o", rebuilt.string(), c.option});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        // Adding 2 skips the two dashes, so "--565" is expected as "565" in the message.
        EXPECT_EQ(built.out, "Wrote " + rebuilt.string() + " (384 by 256 pixels, 3 by 2 tiles, " +
                                 std::string(c.option + 2) + ")\n");
        EXPECT_EQ(built.err, "");
        // Equal bytes require that each 16-bit colour survives the way through the PNG and back,
        // and that the tiles return to their column order and the directory to its offsets.
        EXPECT_EQ(readFileBytes(rebuilt), file);
    }
}

TEST(BlkCommand, ExportsEachTileInTheFilesOrder) {
    TempDir dir;
    const auto file = blkFile(1, 2, 2, 4, blkTiles({0xF800, 0x07E0, 0x001F, 0xFFFF}));
    const auto source = dir.write("room.blk", file).string();
    const auto out = dir.path() / "tiles";
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "--tiles", "-o", out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto whole = readBackground(file).picture;
    std::string lines;
    // The expected lines are gathered in number order, so the comparison after the loop also fixes
    // the order in which the program reports its files.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto tile = readPng(out / (std::to_string(i) + ".png"));
        lines += "Wrote " + (out / (std::to_string(i) + ".png")).string() + "\n";
        ASSERT_EQ(tile.width, 128);
        ASSERT_EQ(tile.height, 128);
        // With two tiles to a column, i / 2 is the column and i % 2 the row: tile 1 lies at (0,
        // 128) and tile 2 at (128, 0). Reading by rows would swap these two, and their colours
        // differ.
        const auto left = static_cast<std::int32_t>(i / 2) * 128;
        const auto top = static_cast<std::int32_t>(i % 2) * 128;
        // The first pixel, one a little to the right, one a little below and the last one; 127 is
        // the highest coordinate inside a tile.
        for (const auto& [x, y] : {std::pair{0, 0}, {5, 0}, {0, 5}, {127, 127}}) {
            EXPECT_EQ(tile.at(x, y), whole.at(left + x, top + y)) << i << ": " << x << "," << y;
        }
    }
    EXPECT_EQ(result.out, lines);
    // The tiles are the only files written; a picture of the whole background beside them would
    // fail here.
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"0.png", "1.png", "2.png", "3.png"}));
}

TEST(BlkCommand, BuildPadsAPictureToWholeTilesAndSaysSo) {
    TempDir dir;
    // The size is chosen to need padding both ways: 130 pixels are 2 over one tile and so take
    // two, 256 wide, while 3 rows are filled up to 128.
    const auto picture = boxImage(130, 3, 0, 0, 130, 3, BLUE);
    const auto source = dir.write("strip.bmp", makeBmp24(picture)).string();
    const auto out = dir.path() / "strip.blk";
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "blk", "build", source, "-o", out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // No format option was given, so this also holds the default to 565.
    EXPECT_EQ(result.out, "Wrote " + out.string() + " (256 by 128 pixels, 2 by 1 tiles, 565)\n");
    // The note about padding goes to standard error although the run succeeds, which keeps the
    // report on standard output to its one line.
    EXPECT_EQ(result.err, source + ": 130 by 3 pixels, padded with black to 256 by 128 (whole tiles of 128 by 128)\n");
    const auto read = readBackground(readFileBytes(out));
    // (129, 2) is the picture's last pixel; the next two points are the first padded pixel to its
    // right and the first one below the picture.
    EXPECT_EQ(read.picture.at(129, 2), BLUE);
    EXPECT_EQ(read.picture.at(130, 2), image::OPAQUE_BLACK);
    EXPECT_EQ(read.picture.at(0, 3), image::OPAQUE_BLACK);
}

// A link at the output is written through and stays a link.
TEST(BlkCommand, BuildWritesThroughALinkAtTheOutput) {
    TempDir dir;
    const auto source = dir.write("sky.bmp", makeBmp24(boxImage(128, 128, 0, 0, 128, 128, RED))).string();
    const auto target = dir.write("real.blk", std::string_view("old"));
    std::filesystem::create_symlink(target, dir.path() / "link.blk");
    const auto result =
        runProcess({OVICRAFT_EXECUTABLE, "blk", "build", source, "-o", dir.str() + "/link.blk", "--555"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Writing a new file and renaming it over the link would put a plain file in its place, and
    // the target would still hold "old".
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.blk"));
    EXPECT_EQ(readBackground(readFileBytes(target)).picture.at(64, 64), RED);
}

TEST(BlkCommand, AMisplacedOffsetIsWarnedOfAndTheTilesAreReadByPlace) {
    TempDir dir;
    auto tiles = blkTiles({0xF800});
    // The one tile starts at byte 18 and should be stored as 14, its place less 4; adding 4 makes
    // it 18, the number the warning quotes.
    tiles[0].storedOffset += 4;
    const auto file = blkFile(1, 1, 1, 1, tiles);
    const auto source = dir.write("odd.blk", file).string();
    const auto png = dir.path() / "odd.png";
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", png.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, source +
                              ": BLK tile directory: 1 of 1 tile offsets do not match their tiles' places (tile 0 is "
                              "stored as 18 where 14 (its place less 4) was expected); the tiles were read by their "
                              "places\n");
    // The wrong offset must not shift the pixels, and it is a warning only: the export still exits
    // with 0.
    EXPECT_EQ(readPng(png), readBackground(file).picture);
}

TEST(BlkCommand, BadInputIsNamedExitsOneAndWritesNothing) {
    TempDir dir;
    // The last case shows that the limit applies after padding. 8193 * 64 = 524352 pixels are
    // 4096.5 tiles, so the width grows to 4097 * 128 = 524416, and times 128 rows that is
    // 67125248, above 67108864. The unpadded picture, a single row, is far below it.
    const struct {
        std::string fault;
        std::vector<std::string> args;  // {} in place of the input, OUT for the output
        std::string name;
        // The cut file loses the last 2 of its 18 + 128 * 128 * 2 = 32786 bytes. The file with the
        // wrong count has no tile data at all, yet the count is what the message must name.
        Bytes file;
        std::string message;  // after the input's path
    } cases[] = {
        {"count is not W x H", {"sprite", "export", "{}", "-o", "OUT"}, "bad.blk", blkFile(1, 2, 2, 3, {}),
         ": not a readable BLK file: BLK file declares 3 tiles, but 2 by 2 tiles make 4"},
        {"cut short, tile by tile", {"sprite", "export", "{}", "--tiles", "-o", "OUT"}, "cut.blk",
         cutShort(blkFile(1, 1, 1, 1, blkTiles({1})), 2),
         ": not a readable BLK file: BLK file of 32784 bytes is cut short: its 1 tiles end at byte 32786"},
        {"not a picture", {"blk", "build", "{}", "-o", "OUT"}, "fake.png", Bytes{'n', 'o', 't', ' ', 'a', 'p', 'n', 'g'},
         ": Unexpected header bytes: 6E6F742061706E67"},
        {"a GIF", {"blk", "build", "{}", "-o", "OUT"}, "anim.gif", Bytes{'G', 'I', 'F'},
         ": unknown picture type '.gif'; expected a .png, .bmp, .jpg or .jpeg picture"},
        {"too large once padded", {"blk", "build", "{}", "-o", "OUT"}, "wide.bmp",
         makeBmp24(RgbaImage(8193 * 64, 1)),
         ": A picture of 524352 by 1 pixels makes a background of 524416 by 128 pixels, more than the 67108864 a "
         "background may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto source = dir.write(c.name, c.file).string();
        const auto out = dir.path() / "out";
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE};
        // Only an argument that equals a placeholder as a whole is replaced; the others pass
        // through unchanged.
        for (const auto& arg : c.args) argv.push_back(arg == "{}" ? source : arg == "OUT" ? out.string() : arg);
        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(source + c.message), std::string::npos) << result.err;
        // Covers a file as well as a folder: the run with --tiles must not leave even an empty
        // folder behind.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(BlkCommand, ExportNeverWritesOverItsInput) {
    TempDir dir;
    const auto file = blkFile(1, 1, 1, 1, blkTiles({0xF800}));
    const auto source = dir.write("sky.blk", file).string();
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", source});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("it is the input file"), std::string::npos) << result.err;
    // The message alone would not do: opening the output before noticing the clash would already
    // have emptied the file.
    EXPECT_EQ(readFileBytes(source), file);
}

// Each input file here is well formed, so only the choice of options can be the cause of the
// refusal.
TEST(BlkCommand, OptionsThatDoNotFitExitTwo) {
    TempDir dir;
    const auto blk = dir.write("room.blk", blkFile(1, 1, 1, 1, blkTiles({1}))).string();
    const auto c16 = dir.write("head.c16", numberedC16(2)).string();
    const auto bmp = dir.write("sky.bmp", makeBmp24(RgbaImage(2, 2))).string();
    const auto out = dir.str() + "/out";
    // The first two options belong to the other sprite type, the next two exclude each other, and
    // the last two runs lack the output and the input.
    const std::vector<std::vector<std::string>> cases{
        {"sprite", "export", blk, "--frame", "0", "-o", out},
        {"sprite", "export", c16, "--tiles", "-o", out},
        {"blk", "build", bmp, "-o", out, "--565", "--555"},
        {"blk", "build", bmp},
        {"blk", "build", "-o", out},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> argv{OVICRAFT_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = runProcess(argv);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // The usage shown must be that of the subcommand, built from the first two words, for
        // example "usage: ovicraft blk build".
        EXPECT_NE(result.err.find("usage: ovicraft " + args[0] + " " + args[1]), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(SpriteExportCommand, ReadsAPhotoAlbumAsAnS16) {
    TempDir dir;
    // The three pictures differ in size and colour, so a swapped or repeated frame would show in
    // the comparisons below.
    const auto album = s16FileOf({boxImage(3, 2, 1, 0, 2, 2, GREEN), boxImage(1, 4, 0, 1, 1, 2, RED),
                                  boxImage(2, 2, 0, 0, 2, 1, BLUE)});
    const auto source = dir.write("family.photo", album).string();
    const auto out = dir.path() / "photos";
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", source, "-o", out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"0.png", "1.png", "2.png"}));
    EXPECT_EQ(readPng(out / "0.png"), boxImage(3, 2, 1, 0, 2, 2, GREEN));
    EXPECT_EQ(readPng(out / "2.png"), boxImage(2, 2, 0, 0, 2, 1, BLUE));

    // The ending .photo decides that the file is read as an S16. Content of another sprite type is
    // refused rather than recognised by its header.
    const auto notS16 = dir.write("odd.photo", numberedC16(1)).string();
    const auto refused = runProcess({OVICRAFT_EXECUTABLE, "sprite", "export", notS16, "-o", dir.str() + "/none"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(notS16 + ": not a readable sprite file: a photo album is read as an S16 sprite, and "
                                        "this one is not: S16 file encoding not recognized. ('3')"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
}

}  // namespace
}  // namespace ovicraft::cli::testing
