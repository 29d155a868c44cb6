/*
 * Tests the S16 and SPR readers, the built-in palettes and the parsing of sprite type names
 * against small files built in memory. A reader takes a byte reader, getAsyncFrames reads the
 * frame table, and image() on a frame then decodes its pixels, so the step that fails depends on
 * the format: an S16 short of pixels fails in image(), an SPR already in getAsyncFrames. SPR
 * indices become colours through a palette, given directly or picked by a SpriteBlack value. Two
 * of the tests also save their input as fuzz seeds.
 */
#include <gtest/gtest.h>

#include "bytes/io_exception.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "sprites/color_palette.hpp"
#include "sprites/s16_sprite_file.hpp"
#include "sprites/spr_sprite_file.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "sprites/sprite_type.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::sprites {
namespace {

using bytes::Bytes;
using image::OPAQUE_BLACK;
using image::Rgba;
using image::RgbaImage;
using image::TRANSPARENT_BLACK;
using testing::readerOf;

// One S16 frame of 2 by 1 pixels: the word 0 and 0xFFFF.
Bytes twoPixelS16(std::uint32_t encoding) { return testing::s16File(encoding, {{2, 1, {0x0000, 0xFFFF}}}); }

Bytes oneFrameSpr(const std::vector<std::uint8_t>& pixels, std::uint16_t width, std::uint16_t height) {
    return testing::sprFile({{width, height, pixels}});
}

TEST(S16SpriteFile, DecodesBothEncodingsAndItsBlack) {
    struct Case {
        std::uint32_t encoding;
        SpriteBlack black;
        RgbaImage expected;
    };
    // The word 0xFFFF tells the encodings apart: 565 has six green bits, so green is 63 << 2 =
    // 252, while 555 has five, so green is 31 << 3 = 248 like the others. The word 0 shows the
    // effect of the black setting.
    const Case cases[] = {
        {1, SpriteBlack::Transparent, RgbaImage(2, 1, {TRANSPARENT_BLACK, {248, 252, 248, 255}})},
        {1, SpriteBlack::Opaque, RgbaImage(2, 1, {OPAQUE_BLACK, {248, 252, 248, 255}})},
        {0, SpriteBlack::Transparent, RgbaImage(2, 1, {TRANSPARENT_BLACK, {248, 248, 248, 255}})},
    };
    for (const auto& c : cases) {
        S16SpriteFile sprite(readerOf(twoPixelS16(c.encoding)), c.black);
        const auto frames = sprite.getAsyncFrames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(*frames[0]->image(), c.expected) << c.encoding << (c.black == SpriteBlack::Opaque);
    }
    ovicraft::testing::writeFuzzSeed("fuzz_s16", "565.s16", twoPixelS16(1));
    ovicraft::testing::writeFuzzSeed("fuzz_s16", "555.s16", twoPixelS16(0));
}

TEST(S16SpriteFile, RefusesUnknownEncodingsAndShortFrames) {
    try {
        // Construction and table reading share one expression, so the test holds whichever of them
        // rejects the encoding.
        S16SpriteFile(readerOf(twoPixelS16(2)), SpriteBlack::Transparent).getAsyncFrames();
        ADD_FAILURE();
    } catch (const SpriteParserException& e) {
        EXPECT_STREQ(e.what(), "S16 file encoding not recognized. ('2')");
    }
    // The whole file is 18 bytes: 6 of header, 8 of table entry and 4 of pixels. Dropping one
    // leaves the table intact but only 3 of the 4 pixel bytes, so the error must wait until the
    // frame is decoded.
    auto cut = twoPixelS16(1);
    cut.pop_back();
    S16SpriteFile sprite(readerOf(cut), SpriteBlack::Transparent);
    const auto frames = sprite.getAsyncFrames();  // the table alone is fine
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_THROW(frames[0]->image(), NotEnoughBytesException);
}

TEST(ColorPalette, HoldsTheStandardColours) {
    const auto& transparent = ColorPalette::C1TransparentBlack();
    const auto& opaque = ColorPalette::C1OpaqueBlack();
    ASSERT_EQ(transparent.size(), 256u);
    EXPECT_EQ(transparent.color(0), TRANSPARENT_BLACK);
    EXPECT_EQ(opaque.color(0), OPAQUE_BLACK);
    const std::pair<int, Rgba> entries[] = {
        {1, {126, 3, 8, 255}},       {10, {252, 252, 252, 255}},  {15, {44, 16, 8, 255}},
        {16, {40, 24, 36, 255}},     {100, {112, 164, 236, 255}}, {127, {212, 52, 72, 255}},
        {128, {200, 84, 20, 255}},   {200, {176, 168, 144, 255}}, {242, {252, 252, 252, 255}},
        {243, {0, 0, 0, 255}},       {244, {0, 0, 0, 255}},       {245, {0, 0, 0, 255}},
        {246, {255, 251, 241, 255}}, {249, {252, 13, 27, 255}},   {255, {255, 255, 255, 255}},
    };
    // Both palettes must agree on these entries, including the blacks at 243 to 245, which stay
    // opaque even in the transparent palette.
    for (const auto& [index, colour] : entries) {
        EXPECT_EQ(transparent.color(index), colour) << index;
        EXPECT_EQ(opaque.color(index), colour) << index;
    }
    // Starts at 1 because entry 0 is the one whose alpha differs between the palettes.
    for (int k = 1; k < 256; ++k) EXPECT_EQ(transparent.color(k).a, 255) << k;
}

TEST(ColorPalette, LooksUpSpecialAndInvalidIndices) {
    const ColorPalette small({{1, 2, 3, 255}, {4, 5, 6, 255}});
    // The special index is far outside this two-entry palette and still yields a colour, so it has
    // to be handled apart from the range check.
    EXPECT_EQ(small.color(PixelIndices::OPAQUE_PURE_BLACK), OPAQUE_BLACK);
    EXPECT_EQ(PixelIndices::OPAQUE_PURE_BLACK, 131072);
    // These are the edges of the refused ranges: 2 is the first index past the end, -1 lies just
    // below the start, and 131071 is one short of the special index.
    for (const std::int64_t index : {2LL, -1LL, 131071LL}) {
        try {
            small.color(index);
            ADD_FAILURE() << index;
        } catch (const SpriteParserException& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid color index: " + std::to_string(index) + ". Range: 0..1");
        }
    }
}

TEST(SprSpriteFile, MapsBytesThroughThePalette) {
    // Index 0 and index 244 are both black, but only index 0 follows the SpriteBlack setting; 244
    // stays opaque in the transparent case.
    const auto file = oneFrameSpr({0, 1, 255, 244}, 2, 2);
    SprSpriteFile transparent(readerOf(file), SprLayout::Standard, SpriteBlack::Transparent);
    EXPECT_EQ(*transparent.getAsyncFrames().at(0)->image(),
              RgbaImage(2, 2, {TRANSPARENT_BLACK, {126, 3, 8, 255}, {255, 255, 255, 255}, OPAQUE_BLACK}));
    SprSpriteFile opaque(readerOf(file), SprLayout::Standard, SpriteBlack::Opaque);
    EXPECT_EQ(opaque.getAsyncFrames().at(0)->image()->at(0, 0), OPAQUE_BLACK);
    ovicraft::testing::writeFuzzSeed("fuzz_spr", "two-by-two.spr", file);
}

TEST(SprSpriteFile, ReadsThePrototypeLayout) {
    // 2-byte offset, 1-byte width and height.
    const Bytes file{1, 0, 6, 0, 2, 1, 9, 0};
    // The table entry here takes 4 bytes instead of 8, so with the 2-byte count the pixels start
    // at 6, the stored offset. The indices 9 and 0 are then the two pixels.
    SprSpriteFile sprite(readerOf(file), SprLayout::Prototype, ColorPalette::C1TransparentBlack());
    EXPECT_EQ(*sprite.getAsyncFrames().at(0)->image(), RgbaImage(2, 1, {{167, 203, 238, 255}, TRANSPARENT_BLACK}));
}

TEST(SprSpriteFile, RefusesFramesPastTheEndWhenTheTableIsRead) {
    // Three indices are stored for a frame that claims four. The pixels start at 10, so the frame
    // would end at 10 + 2 * 2 = 14, past the 13 bytes there are.
    const auto file = oneFrameSpr({1, 2, 3}, 2, 2);
    SprSpriteFile sprite(readerOf(file), SprLayout::Standard, SpriteBlack::Transparent);
    try {
        sprite.getAsyncFrames();
        ADD_FAILURE();
    } catch (const SpriteParserException& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid byte range requested. Total Bytes: 13; Offset: 10, Width:2, Height:2; EndByte: 14}");
    }
    // A count of zero is a valid file with no frames, not an error.
    SprSpriteFile empty(readerOf(Bytes{0, 0}), SprLayout::Standard, SpriteBlack::Transparent);
    EXPECT_TRUE(empty.getAsyncFrames().empty());
}

TEST(SpriteType, ParsesNamesInAnyCase) {
    EXPECT_EQ(SpriteType::fromString("spr"), SpriteType::SPR);
    EXPECT_EQ(SpriteType::fromString("S16"), SpriteType::S16);
    EXPECT_EQ(SpriteType::fromString("c16"), SpriteType::C16);
    EXPECT_EQ(SpriteType::fromString("Blk"), SpriteType::BLK);
    EXPECT_EQ(SpriteType::fromString("photo album"), SpriteType::PHOTO_ALBUM);
    EXPECT_EQ(SpriteType::fromString("PHOTO_ALBUM"), SpriteType::PHOTO_ALBUM);
    // Matching ignores case but not spacing: a trailing blank is not trimmed, and the two words of
    // the album name need a space or an underscore between them.
    for (const char* bad : {"png", "", "c16 ", "photoalbum"}) {
        try {
            SpriteType::fromString(bad);
            ADD_FAILURE() << bad;
        } catch (const InvalidSpriteTypeException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Invalid sprite format: '") + bad + "'. Expected value in [SPR,S16,C16,BLK]");
        }
    }
}

}  // namespace
}  // namespace ovicraft::sprites
