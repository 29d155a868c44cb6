#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovicraft::image {

// One pixel: straight (not premultiplied) red, green, blue and alpha.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba&) const = default;
};
static_assert(sizeof(Rgba) == 4, "pixels are handed to codecs as packed RGBA bytes");

inline constexpr Rgba TRANSPARENT_BLACK{0, 0, 0, 0};
inline constexpr Rgba OPAQUE_BLACK{0, 0, 0, 255};

// A 32-bit RGBA bitmap, straight colours, rows from the top, left to right.
struct RgbaImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Rgba> pixels;

    RgbaImage() = default;
    // A fully transparent image. Throws Exception for a negative size.
    RgbaImage(std::int32_t imageWidth, std::int32_t imageHeight);
    // Throws Exception unless there are exactly width * height pixels.
    RgbaImage(std::int32_t imageWidth, std::int32_t imageHeight, std::vector<Rgba> imagePixels);

    bool empty() const { return width == 0 || height == 0; }
    Rgba& at(std::int32_t x, std::int32_t y) { return pixels[index(x, y)]; }
    const Rgba& at(std::int32_t x, std::int32_t y) const { return pixels[index(x, y)]; }

    bool operator==(const RgbaImage&) const = default;

private:
    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

}  // namespace ovicraft::image
