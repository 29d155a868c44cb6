#include "glyphs/glyph_image.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace ovicraft::glyphs {
namespace {

using image::Rgba;
using image::RgbaImage;

constexpr Rgba LIGHT{200, 200, 200, 255};

struct Box {
    std::int32_t left, top, width, height;
    bool operator==(const Box&) const = default;
};

// The box of the pixels that are not fully transparent.
Box visibleBox(const RgbaImage& image) {
    std::int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            if (image.at(x, y).a == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// A transparent frame with an opaque box whose pixels name their position in the box.
RgbaImage frameWithBox(std::int32_t width, std::int32_t height, Box box) {
    RgbaImage frame(width, height);
    for (std::int32_t y = 0; y < box.height; ++y) {
        for (std::int32_t x = 0; x < box.width; ++x) {
            frame.at(box.left + x, box.top + y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 99, 255};
        }
    }
    return frame;
}

TEST(GlyphImage, FitsAWideFrameByItsUntrimmedWidth) {
    const auto glyph = toGlyphSize(frameWithBox(40, 30, {5, 7, 20, 10}));
    ASSERT_EQ(glyph.width, 60);
    ASSERT_EQ(glyph.height, 60);
    EXPECT_EQ(visibleBox(glyph), (Box{17, 23, 26, 13}));
    EXPECT_EQ(glyph.at(17, 23), (Rgba{0, 0, 99, 255}));
    // The last column and row sample box pixel (trunc(25 / 1.3), trunc(12 / 1.3)) = (19, 9).
    EXPECT_EQ(glyph.at(42, 35), (Rgba{19, 9, 99, 255}));
}

TEST(GlyphImage, FitsASquareContentByItsOwnWidth) {
    const auto glyph = toGlyphSize(frameWithBox(30, 40, {3, 15, 20, 20}));
    EXPECT_EQ(visibleBox(glyph), (Box{4, 4, 52, 52}));
    EXPECT_EQ(glyph.at(55, 55), (Rgba{19, 19, 99, 255}));
}

// 52 / n * n truncates to 51 for these widths in double precision.
TEST(GlyphImage, SomeSquareContentsComeOutOnePixelShort) {
    for (const std::int32_t n : {23, 45, 46, 90, 92, 93, 165, 180, 184, 186}) {
        EXPECT_EQ(visibleBox(toGlyphSize(frameWithBox(n + 3, n, {1, 0, n, n}))), (Box{4, 4, 51, 51})) << n;
    }
    for (const std::int32_t n : {20, 24, 47, 91, 200}) {
        EXPECT_EQ(visibleBox(toGlyphSize(frameWithBox(n + 3, n, {1, 0, n, n}))), (Box{4, 4, 52, 52})) << n;
    }
}

TEST(GlyphImage, TallFramesScaleByHeightAndFaintFramesWhole) {
    // 10 by 20 content in a 30 by 40 frame: 52 / 40 gives 13 by 26.
    EXPECT_EQ(visibleBox(toGlyphSize(frameWithBox(30, 40, {0, 0, 10, 20}))), (Box{23, 17, 13, 26}));
    // No pixel above 127: the whole 40 by 30 frame is scaled, 52 by 39 at (4, 10).
    RgbaImage faint(40, 30);
    for (auto& p : faint.pixels) p = {50, 60, 70, 100};
    const auto glyph = toGlyphSize(faint);
    EXPECT_EQ(visibleBox(glyph), (Box{4, 10, 52, 39}));
    EXPECT_EQ(glyph.at(30, 30), (Rgba{50, 60, 70, 100}));
}

TEST(GlyphImage, SquareFramesAreResizedNotTrimmed) {
    const auto frame = frameWithBox(40, 40, {0, 0, 10, 10});
    EXPECT_EQ(toGlyphSize(frame), resizeToGlyph(frame));
    EXPECT_EQ(visibleBox(toGlyphSize(frame)).left, 0);
}

TEST(GlyphImage, AFrameOfGlyphSizeIsKeptAsItIs) {
    // A glyph made elsewhere, with a dark edge and soft pixels that a resize would change.
    RgbaImage frame(TARGET_SIZE, TARGET_SIZE);
    for (std::int32_t y = 0; y < TARGET_SIZE; ++y) {
        for (std::int32_t x = 0; x < TARGET_SIZE; ++x) {
            const bool edge = x < 2 || y < 2 || x >= TARGET_SIZE - 2 || y >= TARGET_SIZE - 2;
            frame.at(x, y) = edge ? image::OPAQUE_BLACK : Rgba{180, 40, 40, static_cast<std::uint8_t>(100 + x)};
        }
    }
    EXPECT_EQ(toGlyphSize(frame), frame);
    // A square frame of any other size is still resized.
    EXPECT_EQ(toGlyphSize(frameWithBox(61, 61, {0, 0, 61, 61})), resizeToGlyph(frameWithBox(61, 61, {0, 0, 61, 61})));
}

// A 20 by 20 picture with a black frame three pixels wide and a black dot inside.
RgbaImage framedPicture() {
    RgbaImage image(20, 20);
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 20; ++x) {
            const bool border = x < 3 || y < 3 || x > 16 || y > 16;
            image.at(x, y) = border ? image::OPAQUE_BLACK : LIGHT;
        }
    }
    image.at(10, 10) = image::OPAQUE_BLACK;
    return image;
}

TEST(GlyphImage, ClearsDarkPixelsThatSeeTheEdgeAlongADiagonal) {
    auto image = framedPicture();
    ASSERT_TRUE(clearDarkBorder(image));
    EXPECT_EQ(image.at(0, 0), image::TRANSPARENT_BLACK);
    EXPECT_EQ(image.at(2, 10), image::TRANSPARENT_BLACK);
    EXPECT_EQ(image.at(19, 5), image::TRANSPARENT_BLACK);
    EXPECT_EQ(image.at(3, 3), LIGHT);
    EXPECT_EQ(image.at(10, 10), image::OPAQUE_BLACK);  // light pixels on every diagonal

    // Barely light: (6 + 6 + 7) * 255 / 255 = 19 is above 18; 18 is not. Alpha must exceed 180.
    RgbaImage pair(3, 1, {{6, 6, 7, 255}, {6, 6, 6, 255}, {200, 200, 200, 180}});
    clearDarkBorder(pair);
    EXPECT_EQ(pair.at(0, 0), (Rgba{6, 6, 7, 255}));
    EXPECT_EQ(pair.at(1, 0), image::TRANSPARENT_BLACK);
    EXPECT_EQ(pair.at(2, 0), image::TRANSPARENT_BLACK);

    auto light = RgbaImage(2, 2, {LIGHT, LIGHT, LIGHT, LIGHT});
    EXPECT_FALSE(clearDarkBorder(light));
}

TEST(GlyphImage, SmallPicturesUseAHalvedMask) {
    ovicraft::testing::LogCapture sink;
    const auto glyph = resizeToGlyph(framedPicture());
    // The image is sampled at x / 3, but the mask went through 10 pixels first (x / 6), so
    // the cleared border of 3 source pixels hides 12 glyph columns, not 9.
    EXPECT_EQ(glyph.at(11, 30), image::TRANSPARENT_BLACK);
    EXPECT_EQ(glyph.at(12, 30), LIGHT);
    // On the right the mask still shows column 16 where the image already samples the
    // cleared column 17.
    EXPECT_EQ(glyph.at(50, 30), LIGHT);
    EXPECT_EQ(glyph.at(51, 30), image::TRANSPARENT_BLACK);
    EXPECT_EQ(glyph.at(30, 30), image::OPAQUE_BLACK);
    ASSERT_EQ(sink.entries().size(), 1u);
    EXPECT_EQ(sink.entries()[0].message, "Shrank black border");
}

TEST(GlyphImage, LargePicturesUseABilinearMask) {
    // 130 pixels: the mask is sampled bilinearly at steps of 130 / 60. Glyph column 1 lies at
    // 2.17, between a solid column and the see-through column 3, so its mask is grey and the
    // pixel is dropped, although nearest-neighbour sampling of the image gives it column 2.
    RgbaImage image(130, 130);
    for (auto& p : image.pixels) p = LIGHT;
    for (std::int32_t y = 0; y < 130; ++y) image.at(3, y) = {200, 200, 200, 179};
    const auto glyph = resizeToGlyph(image);
    EXPECT_EQ(glyph.at(0, 0), LIGHT);
    EXPECT_EQ(glyph.at(1, 0), image::TRANSPARENT_BLACK);
}

TEST(GlyphImage, MaskKeepsAlpha180AndDropsLess) {
    // An alpha of 180 is solid in the mask but not light, so it must not border the edge.
    RgbaImage image(120, 120);
    for (auto& p : image.pixels) p = LIGHT;
    for (std::int32_t y = 40; y < 80; ++y) {
        for (std::int32_t x = 40; x < 80; ++x)
            image.at(x, y) = {100, 100, 100, static_cast<std::uint8_t>(x < 60 ? 180 : 179)};
    }
    const auto glyph = resizeToGlyph(image);
    EXPECT_EQ(glyph.at(25, 30), (Rgba{100, 100, 100, 180}));
    EXPECT_EQ(glyph.at(35, 30), image::TRANSPARENT_BLACK);
    EXPECT_EQ(glyph.at(10, 10), LIGHT);
}

TEST(GlyphImage, GlyphBytesAreAOneFrame565Sprite) {
    const auto bytes = glyphSpriteBytes(resizeToGlyph(framedPicture()));
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes::Bytes(bytes.begin(), bytes.begin() + 14),
              (bytes::Bytes{3, 0, 0, 0, 1, 0, 250, 0, 0, 0, 60, 0, 60, 0}));
}

TEST(GlyphImage, EmptyFramesGiveEmptyGlyphs) {
    EXPECT_EQ(toGlyphSize(RgbaImage(0, 0)), RgbaImage(60, 60));
    EXPECT_EQ(toGlyphSize(RgbaImage(0, 7)), RgbaImage(60, 60));
    EXPECT_EQ(toGlyphSize(RgbaImage(1, 1, {LIGHT})), RgbaImage(60, 60));
}

}  // namespace
}  // namespace ovicraft::glyphs
