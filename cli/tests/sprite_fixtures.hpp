#pragma once

// Sprite and picture files for the command-line tests, built by the sprite and picture
// fixtures of the libraries.

#include <cstdint>
#include <vector>

#include "image/rgba_image.hpp"
#include "image/tests/picture_files.hpp"
#include "sprites/tests/sprite_fixtures.hpp"

namespace ovicraft::cli::testing {

using bytes::Bytes;
using image::Rgba;
using image::RgbaImage;
using image::testing::makeBmp24;
using sprites::testing::compiledC16;
using sprites::testing::s16FileOf;
using sprites::testing::sprFile;

// Colours that survive the trip through 565 words unchanged.
inline constexpr Rgba RED{248, 0, 0, 255};
inline constexpr Rgba GREEN{0, 252, 0, 255};
inline constexpr Rgba BLUE{0, 0, 248, 255};

// A transparent image with a solid box.
inline RgbaImage boxImage(std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top,
                          std::int32_t boxWidth, std::int32_t boxHeight, Rgba colour) {
    RgbaImage image(width, height);
    for (std::int32_t y = top; y < top + boxHeight; ++y) {
        for (std::int32_t x = left; x < left + boxWidth; ++x) image.at(x, y) = colour;
    }
    return image;
}

// `count` 40 by 30 frames, each with a box of its own size, place and colour.
inline Bytes numberedC16(int count) {
    static constexpr Rgba COLOURS[] = {RED, GREEN, BLUE};
    std::vector<RgbaImage> frames;
    for (int k = 0; k < count; ++k) frames.push_back(boxImage(40, 30, k, k / 2, 10 + k, 4 + k, COLOURS[k % 3]));
    return compiledC16(frames);
}

// A valid C16 body part of `frames` frames of `side` by `side` pixels, each line one run of
// varied colours: about 2 * side * side * frames bytes that no compression shrinks.
inline Bytes largeC16(std::uint16_t side, std::size_t frames) {
    sprites::testing::C16Frame frame{side, side, {}};
    std::vector<std::uint16_t> line{static_cast<std::uint16_t>((side << 1) | 1)};
    for (std::uint16_t x = 0; x < side; ++x) line.push_back(static_cast<std::uint16_t>(0x0821 * (x % 31) + 1));
    frame.lines.assign(side, line);
    return sprites::testing::c16File(3, std::vector<sprites::testing::C16Frame>(frames, frame));
}

}  // namespace ovicraft::cli::testing
