/*
 * Exercises the BLK background reader and writer against each other and against files assembled by
 * hand. Pictures go through blkFileOf and back through readBlk, which proves that the two agree;
 * fixed header bytes and hand-made tiles then pin the format itself, which a round trip alone
 * could not. The remaining tests feed damaged, short or oversized input and compare the exact
 * messages, so rewording an error in the reader or writer means changing it here too. Sound files
 * from the round trip are also handed to the fuzzer as seeds.
 */
#include <gtest/gtest.h>

#include "bytes/byte_source.hpp"
#include "sprites/blk_file.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::sprites {
namespace {

using bytes::Bytes;
using image::Rgba;
using image::RgbaImage;
using testing::blkFile;
using testing::blkTiles;

BlkBackground readAll(const Bytes& file) {
    bytes::ByteSpanSource source(file);
    return readBlk(source);
}

// Every pixel distinct in place and exactly representable in the encoding.
RgbaImage patterned(std::int32_t width, std::int32_t height, ColorEncoding encoding) {
    // Green has six bits in 565 and five in 555. A value with lower bits set would lose them on
    // writing, and the round trip could not compare equal.
    const std::uint8_t greenMask = encoding == ColorEncoding::X_565 ? 0xFC : 0xF8;
    RgbaImage picture(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Red repeats after 32 columns, so blue steps with each block of 32 pixels to tell the
            // repeats apart: at y 0, x 1 gives red 8 and blue 0, while x 33 gives red 8 and blue
            // 8.
            picture.at(x, y) = {static_cast<std::uint8_t>((x * 8) & 0xF8), static_cast<std::uint8_t>((y * 4) & greenMask),
                                static_cast<std::uint8_t>(((x / 32 + y / 32) * 8) & 0xF8), 255};
        }
    }
    return picture;
}

TEST(BlkFile, RoundTripsPixelForPixelInBothEncodings) {
    for (const auto encoding : {ColorEncoding::X_565, ColorEncoding::X_555}) {
        SCOPED_TRACE(colorEncodingName(encoding));
        const auto picture = patterned(256, 384, encoding);
        const auto file = blkFileOf(picture, encoding);
        // A picture of 256 by 384 is 2 by 3 tiles. After the 10 byte header, each tile costs 8
        // bytes of directory and 128 * 128 * 2 = 32768 bytes of pixels.
        EXPECT_EQ(file.size(), 10 + 6 * (8 + 32768u));
        const auto read = readAll(file);
        EXPECT_EQ(read.layout, (BlkLayout{encoding, 2, 3}));
        EXPECT_EQ(read.picture, picture);
        EXPECT_TRUE(read.warnings.empty());
        // Read once more and written back, the file is the same byte for byte.
        EXPECT_EQ(blkFileOf(read.picture, encoding), file);
        ovicraft::testing::writeFuzzSeed("fuzz_blk", std::string(colorEncodingName(encoding)) + ".blk", file);
    }
}

TEST(BlkFile, WritesOneTileWithTheGamesHeader) {
    const auto file = blkFileOf(RgbaImage(128, 128, std::vector<Rgba>(128 * 128, {0, 0, 248, 255})),
                                ColorEncoding::X_565);
    // In order: format 1 (565), one tile across, one down, a count of one, then the tile's
    // directory entry. Its pixels start at 10 + 8 = 18 and the directory stores that place less 4,
    // hence 0x0E; the two 0x80 words are the tile's 128 by 128 size.
    const Bytes header{0x01, 0, 0, 0, 0x01, 0, 0x01, 0, 0x01, 0, 0x0E, 0, 0, 0, 0x80, 0, 0x80, 0};
    ASSERT_EQ(file.size(), 32786u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), header);
    EXPECT_EQ(file[18], 0x1F);  // pure blue, 5-6-5, little-endian
    EXPECT_EQ(file[19], 0x00);
}

// Three columns of two tiles: tile i lies at column i / 2, row i % 2, and the writer lays
// them out in the same order.
TEST(BlkFile, TilesGoAColumnAtATime) {
    // Six different colours, one to a tile, so that a tile put in the wrong place shows up as the
    // wrong colour.
    const std::uint16_t words[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF, 0xF81F};
    const auto MARKER = decodeColor(ColorEncoding::X_565, 0x7FFF);
    const auto file = blkFile(1, 3, 2, 6, blkTiles({words[0], words[1], words[2], words[3], words[4], words[5]}));
    const auto read = readAll(file);
    ASSERT_EQ(read.picture.width, 384);
    ASSERT_EQ(read.picture.height, 256);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Tile 3, for example, lies at column 1, row 1, so its corner is (128, 128). A row-by-row
        // reader would put it at column 0, row 1.
        const auto left = static_cast<std::int32_t>(i / 2) * 128;
        const auto top = static_cast<std::int32_t>(i % 2) * 128;
        EXPECT_EQ(read.picture.at(left, top), decodeColor(ColorEncoding::X_565, words[i]));
        EXPECT_EQ(read.picture.at(left + 127, top + 127), decodeColor(ColorEncoding::X_565, words[i]));
        EXPECT_EQ(read.picture.at(left + 5, top), MARKER);  // row 0 comes first
        bytes::ByteSpanSource source(file);
        std::vector<std::string> warnings;
        const auto layout = readBlkLayout(source, warnings);
        // The marker sits at column 5 of row 0 only, so this pair of checks also catches a tile
        // whose rows and columns are swapped.
        EXPECT_EQ(readBlkTile(source, layout, i).at(5, 0), MARKER);
        EXPECT_EQ(readBlkTile(source, layout, i).at(0, 5), decodeColor(ColorEncoding::X_565, words[i]));
    }
    EXPECT_EQ(blkFileOf(read.picture, ColorEncoding::X_565), file);
}

TEST(BlkFile, OffsetsThatMissTheirTilesAreWarnedOfAndReadByPlace) {
    // A writer that stored each tile's own place, not the place less 4.
    auto tiles = blkTiles({0xF800, 0x001F});
    // With two tiles the header and directory take 10 + 2 * 8 = 26 bytes, so tile 0 starts at 26
    // and is normally stored as 22. Adding 4 gives the 26 that the warning quotes.
    for (auto& tile : tiles) tile.storedOffset += 4;
    auto file = blkFile(0, 1, 2, 2, tiles);
    // One byte too many must lead to a warning, not a refusal.
    file.push_back(0);
    const auto read = readAll(file);
    EXPECT_EQ(read.picture.at(0, 0), decodeColor(ColorEncoding::X_555, 0xF800));
    EXPECT_EQ(read.picture.at(0, 128), decodeColor(ColorEncoding::X_555, 0x001F));
    EXPECT_EQ(read.warnings,
              (std::vector<std::string>{"BLK tile directory: 2 of 2 tile offsets do not match their tiles' places "
                                        "(tile 0 is stored as 26 where 22 (its place less 4) was expected); the "
                                        "tiles were read by their places",
                                        "BLK file: 1 byte after the last tile ignored"}));
    bytes::ByteSpanSource source(file);
    std::vector<std::string> warnings;
    const auto layout = readBlkLayout(source, warnings);
    // Tile indexes start at 0, so 2 is the first one past the end of a two-tile file.
    EXPECT_THROW(readBlkTile(source, layout, 2), SpriteParserException);
}

TEST(BlkFile, RefusesDamagedHeadersAndDirectories) {
    auto smallTile = blkTiles({1});
    smallTile[0].width = 64;
    smallTile[0].height = 64;
    // Each file is meant to fail on one check alone. The oversized one declares 65 * 64 = 4160
    // tiles so that its count agrees, and carries no directory, which shows that the size is
    // judged before the directory is read. The cut directory needs 4 * 8 = 32 bytes for its 2 by 2
    // tiles.
    const struct {
        std::string fault;
        Bytes file;
        std::string message;
    } cases[] = {
        {"unknown format", blkFile(2, 1, 1, 1, blkTiles({1})), "BLK pixel format not recognized ('2'); expected 0 (555) or 1 (565)"},
        {"big-endian format word", blkFile(0x1000000, 1, 1, 1, blkTiles({1})),
         "BLK pixel format not recognized ('16777216'); expected 0 (555) or 1 (565)"},
        {"count is not W x H", blkFile(1, 2, 1, 1, blkTiles({1})), "BLK file declares 1 tiles, but 2 by 1 tiles make 2"},
        {"a tile of 64 by 64", blkFile(1, 1, 1, 1, smallTile), "BLK tile 0 is 64 by 64 pixels; every tile must be 128 by 128"},
        {"no tiles", blkFile(1, 0, 5, 0, {}), "BLK file has no tiles"},
        {"over the picture cap", blkFile(1, 65, 64, 4160, {}),
         "BLK background of 65 by 64 tiles (8320 by 8192 pixels) is too large to load"},
        {"directory cut", blkFile(1, 2, 2, 4, {}), "BLK file ends inside its tile directory: 32 bytes needed, 0 left"},
        {"header cut", Bytes{1, 0, 0, 0, 1, 0}, "BLK file ends inside its header: 10 bytes needed, 6 left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        try {
            readAll(c.file);
            // Reached only if the file was accepted; the loop then goes on to the other cases.
            ADD_FAILURE() << "read";
        } catch (const SpriteParserException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(BlkFile, EveryCutFileIsRefusedBeforeItsPixelsAreRead) {
    const auto file = blkFile(1, 2, 1, 2, blkTiles({0xF800, 0x001F}));
    // Single steps cover each cut in the 10 byte header and the 16 byte directory; past byte 40
    // large steps are enough to sample the pixels. The odd step also makes cuts fall both between
    // and inside the two-byte colour words.
    for (std::size_t size = 0; size < file.size(); size += (size < 40 ? 1 : 4093)) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(readAll(cut), SpriteParserException) << size;
    }
    try {
        readAll(Bytes(file.begin(), file.end() - 1));
        ADD_FAILURE();
    } catch (const SpriteParserException& e) {
        EXPECT_STREQ(e.what(), "BLK file of 65561 bytes is cut short: its 2 tiles end at byte 65562");
    }
}

TEST(BlkFile, PadsAPictureToWholeTilesWithBlackAndLaysTranslucencyOverBlack) {
    // 130 columns need a second tile, so 126 columns and 127 rows of the result are padding.
    auto picture = patterned(130, 1, ColorEncoding::X_565);
    // A fully clear pixel must come out black whatever colour it carries.
    picture.at(0, 0) = {200, 100, 248, 0};
    // Alpha 128 of 255 leaves about half of each channel, and the 565 encoding then drops the low
    // bits.
    picture.at(1, 0) = {248, 252, 248, 128};
    const auto read = readAll(blkFileOf(picture, ColorEncoding::X_565));
    ASSERT_EQ(read.layout, (BlkLayout{ColorEncoding::X_565, 2, 1}));
    EXPECT_EQ(read.picture.at(0, 0), image::OPAQUE_BLACK);
    EXPECT_EQ(read.picture.at(1, 0), (Rgba{120, 124, 120, 255}));  // 124 and 126 less their low bits
    for (std::int32_t x = 2; x < 130; ++x) EXPECT_EQ(read.picture.at(x, 0), picture.at(x, 0)) << x;
    // These points touch the padding right beside the picture, right below it and at the far
    // corners.
    for (const auto& [x, y] : {std::pair{130, 0}, {255, 0}, {0, 1}, {129, 127}, {255, 127}}) {
        EXPECT_EQ(read.picture.at(x, y), image::OPAQUE_BLACK) << x << "," << y;
    }
}

TEST(BlkFile, RefusesPicturesWithoutATileOrPastTheCap) {
    // 8192 * 8192 is exactly the 67108864 pixel cap, so the cap itself is still allowed.
    EXPECT_EQ(blkLayoutFor(8192, 8192, ColorEncoding::X_555), (BlkLayout{ColorEncoding::X_555, 64, 64}));
    // The cap is on the area, not on a side: 128 by 32768 pixels is far below it.
    EXPECT_EQ(blkLayoutFor(1, 16384 * 2, ColorEncoding::X_565), (BlkLayout{ColorEncoding::X_565, 1, 256}));
    EXPECT_THROW(blkLayoutFor(0, 128, ColorEncoding::X_565), SpriteCompileException);
    try {
        // One column more rounds up to 65 tiles, and the padded size, not the picture's own, is
        // held against the cap.
        blkLayoutFor(8193, 8192, ColorEncoding::X_565);
        ADD_FAILURE();
    } catch (const SpriteCompileException& e) {
        EXPECT_STREQ(e.what(), "A picture of 8193 by 8192 pixels makes a background of 8320 by 8192 pixels, more "
                               "than the 67108864 a background may hold");
    }
}

}  // namespace
}  // namespace ovicraft::sprites
