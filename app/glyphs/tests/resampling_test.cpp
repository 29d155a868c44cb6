#include "glyphs/resampling.hpp"

#include <gtest/gtest.h>

namespace ovicraft::glyphs {
namespace {

using image::Rgba;
using image::RgbaImage;

// Each pixel names its own position, so a sampled image shows where it sampled.
RgbaImage positions(std::int32_t width, std::int32_t height) {
    RgbaImage image(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            image.at(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
        }
    }
    return image;
}

std::vector<int> sampledColumns(const RgbaImage& image) {
    std::vector<int> columns;
    for (std::int32_t x = 0; x < image.width; ++x) columns.push_back(image.at(x, 0).r);
    return columns;
}

TEST(Resampling, NearestNeighbourTruncatesTheSourcePosition) {
    EXPECT_EQ(sampledColumns(nearestNeighbour(positions(3, 1), 2, 1)), (std::vector<int>{0, 1}));
    EXPECT_EQ(sampledColumns(nearestNeighbour(positions(2, 1), 5, 1)), (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(sampledColumns(nearestNeighbour(positions(10, 1), 3, 1)), (std::vector<int>{0, 3, 6}));
    const auto tall = nearestNeighbour(positions(1, 4), 1, 2);
    EXPECT_EQ(tall.at(0, 1).g, 2);
    // Nothing to sample from: transparent, and no read outside the source.
    EXPECT_EQ(nearestNeighbour(RgbaImage(0, 3), 4, 4), RgbaImage(4, 4));
}

TEST(Resampling, BilinearMixesColourByWholeSteps) {
    // Position 2.5 mixes columns 2 and 3 half and half: colour (255 * 128) >> 8 = 127 and
    // alpha truncate(127.5) = 127.
    RgbaImage source(5, 1);
    source.at(2, 0) = {255, 255, 255, 255};
    source.at(3, 0) = {0, 0, 0, 0};
    const auto out = bilinear(source, 2, 1);
    EXPECT_EQ(out.at(1, 0), (Rgba{127, 127, 127, 127}));
    EXPECT_EQ(out.at(0, 0), source.at(0, 0));

    // A weight of 0.25 after flooring to 1/256: (200 * 192 + 100 * 64) >> 8 = 175; alpha
    // truncate(200 * 0.75 + 100 * 0.25) = 175.
    RgbaImage quarter(5, 1);
    quarter.at(0, 0) = {200, 200, 200, 200};
    quarter.at(1, 0) = {100, 100, 100, 100};
    EXPECT_EQ(bilinear(quarter, 4, 1).at(0, 0), (Rgba{200, 200, 200, 200}));
    const auto fine = bilinear(quarter, 20, 1);  // step 0.25: x = 1 samples 0.25
    EXPECT_EQ(fine.at(1, 0), (Rgba{175, 175, 175, 175}));
}

TEST(Resampling, BilinearNeverMixesInTheLastColumnOrRow) {
    // Position 1.5 of a 3-pixel row would mix in column 2, the last one: it takes column 1 alone.
    RgbaImage source(3, 3);
    for (auto& p : source.pixels) p = {10, 10, 10, 255};
    for (std::int32_t k = 0; k < 3; ++k) {
        source.at(2, k) = {250, 250, 250, 255};
        source.at(k, 2) = {250, 250, 250, 255};
    }
    const auto out = bilinear(source, 2, 2);
    for (const auto& p : out.pixels) EXPECT_EQ(p, (Rgba{10, 10, 10, 255}));
}

TEST(Resampling, TrimKeepsTheBoxOfPixelsAbove127) {
    RgbaImage image(6, 5);
    image.at(1, 1) = {1, 2, 3, 128};
    image.at(4, 3) = {4, 5, 6, 255};
    image.at(5, 4) = {7, 8, 9, 127};  // not visible enough to count
    const auto trimmed = trimToVisible(image);
    ASSERT_EQ(trimmed.width, 4);
    ASSERT_EQ(trimmed.height, 3);
    EXPECT_EQ(trimmed.at(0, 0), (Rgba{1, 2, 3, 128}));
    EXPECT_EQ(trimmed.at(3, 2), (Rgba{4, 5, 6, 255}));

    RgbaImage faint(3, 2);
    for (auto& p : faint.pixels) p = {9, 9, 9, 127};
    EXPECT_EQ(trimToVisible(faint), faint);
}

}  // namespace
}  // namespace ovicraft::glyphs
