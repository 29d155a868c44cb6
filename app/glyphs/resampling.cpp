/*
 * Scales images to a given size, by nearest neighbour or by blending four neighbouring pixels, and
 * trims an image to its visible part. Both scalers walk the output and map each position back to
 * the source. The result is a new image and the source stays unchanged.
 */
#include "glyphs/resampling.hpp"

#include <algorithm>
#include <cmath>

namespace ovicraft::glyphs {

using image::Rgba;
using image::RgbaImage;

namespace {

// Needs a size of at least 1, since std::clamp requires ordered bounds; the scalers return early
// on an empty source.
std::int32_t truncated(double value, std::int32_t size) {
    return std::clamp(static_cast<std::int32_t>(value), 0, size - 1);
}

Rgba mix(const Rgba& a, const Rgba& b, double f) {
    // The fraction is below 1, so the weight lies in 0 to 255 and the result fits a byte. With f
    // at 0.5 the weight is 128, and 0 mixed with 255 gives 32640 >> 8, which is 127.
    const auto weight = static_cast<int>(std::floor(f * 256));
    const auto channel = [&](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>((x * (256 - weight) + y * weight) >> 8);
    };
    // Alpha uses the fraction itself, not the weight in 256ths, and is cut down to a whole number.
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b),
            static_cast<std::uint8_t>(static_cast<int>(a.a * (1 - f) + b.a * f))};
}

}  // namespace

RgbaImage nearestNeighbour(const RgbaImage& source, std::int32_t width, std::int32_t height) {
    RgbaImage out(width, height);
    if (source.empty()) return out;
    // The step is source pixels per output pixel: from 120 to 60 it is 2, so output column 59
    // reads source column 118.
    const double stepX = 1 / (static_cast<double>(width) / source.width);
    const double stepY = 1 / (static_cast<double>(height) / source.height);
    for (std::int32_t y = 0; y < height; ++y) {
        const auto sy = truncated(y * stepY, source.height);
        for (std::int32_t x = 0; x < width; ++x) out.at(x, y) = source.at(truncated(x * stepX, source.width), sy);
    }
    return out;
}

RgbaImage bilinear(const RgbaImage& source, std::int32_t width, std::int32_t height) {
    RgbaImage out(width, height);
    if (source.empty()) return out;
    const double stepX = 1 / (static_cast<double>(width) / source.width);
    const double stepY = 1 / (static_cast<double>(height) / source.height);
    for (std::int32_t y = 0; y < height; ++y) {
        const double sy = y * stepY;
        const auto y0 = truncated(std::floor(sy), source.height);
        // Not clamped, unlike y0: enlarging 2 rows to 60 takes sy up to about 1.97 and y1 to 2,
        // past the last row. It may be read only when below holds; x1 and right work the same way.
        const auto y1 = static_cast<std::int32_t>(std::ceil(sy));
        const double fy = sy - std::floor(sy);
        const bool below = y1 < source.height - 1;
        for (std::int32_t x = 0; x < width; ++x) {
            const double sx = x * stepX;
            const auto x0 = truncated(std::floor(sx), source.width);
            const auto x1 = static_cast<std::int32_t>(std::ceil(sx));
            const double fx = sx - std::floor(sx);
            const bool right = x1 < source.width - 1;
            const Rgba c00 = source.at(x0, y0);
            const Rgba c10 = right ? source.at(x1, y0) : c00;
            const Rgba c01 = below ? source.at(x0, y1) : c00;
            const Rgba c11 = right && below ? source.at(x1, y1) : c01;
            // Blends along x within each row first, then between the two rows along y.
            out.at(x, y) = mix(mix(c00, c10, fx), mix(c01, c11, fx), fy);
        }
    }
    return out;
}

RgbaImage trimToVisible(const RgbaImage& source) {
    // The bounds start inside out, so the first visible pixel sets all four, and right stays -1
    // when there is none.
    std::int32_t left = source.width;
    std::int32_t top = source.height;
    std::int32_t right = -1;
    std::int32_t bottom = -1;
    for (std::int32_t y = 0; y < source.height; ++y) {
        for (std::int32_t x = 0; x < source.width; ++x) {
            if (source.at(x, y).a > 127) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // With no pixel above alpha 127 the whole source is returned. Otherwise a source 10 wide would
    // ask for a width of -1 - 10 + 1, or -10.
    if (right < 0) return source;
    // Both edges belong to the content: columns 3 to 7 make a width of 5.
    RgbaImage out(right - left + 1, bottom - top + 1);
    for (std::int32_t y = 0; y < out.height; ++y) {
        for (std::int32_t x = 0; x < out.width; ++x) out.at(x, y) = source.at(left + x, top + y);
    }
    return out;
}

}  // namespace ovicraft::glyphs
