/*
 * Round-trips one-frame sprite files: the writer's bytes are compared with a literal layout and
 * then fed to the SPR and S16 readers, whose decoded pixels must match the input. Checking both
 * sides matters, since a mistake shared by writer and reader would pass a round trip alone.
 */
#include <gtest/gtest.h>

#include "sprites/color_encoding.hpp"
#include "sprites/color_palette.hpp"
#include "sprites/one_frame_sprite_writer.hpp"
#include "sprites/s16_sprite_file.hpp"
#include "sprites/spr_sprite_file.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {
namespace {

using bytes::Bytes;

TEST(OneFrameSpriteWriter, SprAndS16ReadBackPixelForPixel) {
    const Bytes indices{0, 1, 200, 255, 7, 9};
    const auto spr = writeOneFrameSpr(3, 2, indices);
    // Frame count 1, pixel offset 10 (2 bytes of count plus an 8-byte entry), width 3, height 2,
    // then the indices unchanged.
    EXPECT_EQ(spr, (Bytes{1, 0, 10, 0, 0, 0, 3, 0, 2, 0, 0, 1, 200, 255, 7, 9}));
    SprSpriteFile sprFile(bytes::ByteStreamReader::create(spr), SprLayout::Standard, ColorPalette::C1OpaqueBlack());
    const auto sprFrames = sprFile.getAsyncFrames();
    ASSERT_EQ(sprFrames.size(), 1u);
    const auto sprImagePointer = sprFrames[0]->image();
    const auto& sprImage = *sprImagePointer;
    ASSERT_EQ(sprImage.width, 3);
    ASSERT_EQ(sprImage.height, 2);
    for (std::size_t k = 0; k < indices.size(); ++k) {
        EXPECT_EQ(sprImage.pixels[k], ColorPalette::C1OpaqueBlack().color(indices[k])) << k;
    }

    const std::vector<std::uint16_t> words{0xF800, 0x07E0, 0x001F};
    const auto s16 = writeOneFrameS16(1, 3, words);
    EXPECT_EQ(s16, (Bytes{1, 0, 0, 0, 1, 0, 14, 0, 0, 0, 1, 0, 3, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}));
    S16SpriteFile s16File(bytes::ByteStreamReader::create(s16), SpriteBlack::Opaque);
    const auto s16Image = *s16File.getAsyncFrames().at(0)->image();
    // Channels widen by shifting with no fill of the low bits: 0xF800 holds red 31, giving 31 << 3
    // = 248, and 0x07E0 holds green 63, giving 63 << 2 = 252.
    EXPECT_EQ(s16Image.pixels, (std::vector<image::Rgba>{{248, 0, 0, 255}, {0, 252, 0, 255}, {0, 0, 248, 255}}));
}

TEST(OneFrameSpriteWriter, PixelsThatDoNotFillTheFrameAreRefused) {
    EXPECT_THROW(writeOneFrameSpr(2, 2, Bytes{1, 2, 3}), SpriteCompileException);
    EXPECT_THROW(writeOneFrameS16(1, 1, std::vector<std::uint16_t>{}), SpriteCompileException);
    // An empty frame is accepted because 0 pixels fill 0 by 0, leaving just the 10 bytes of
    // header.
    EXPECT_EQ(writeOneFrameSpr(0, 0, {}).size(), 10u);
}

}  // namespace
}  // namespace ovicraft::sprites
