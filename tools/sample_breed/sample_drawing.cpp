/*
 * Draws the sample's shapes by overwriting whole pixels, without blending or smoothed edges, and
 * derives colours from other colours. Both colour functions send their results through one
 * rounding and clamping step.
 */
#include "sample_breed/sample_drawing.hpp"

#include <algorithm>
#include <cmath>

namespace ovicraft::sample_breed {
namespace {

std::uint8_t channel(double value) {
    // Clamping comes before the cast because a value such as 300 would otherwise wrap to 44.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

void fillEllipse(image::RgbaImage& image, double centreX, double centreY, double radiusX, double radiusY,
                 image::Rgba colour) {
    if (radiusX <= 0 || radiusY <= 0) return;
    for (std::int32_t y = 0; y < image.height; ++y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            // Tests the pixel's centre, hence the 0.5: with centre 2 and radius 1, columns 1 and 2
            // are filled.
            const double dx = (x + 0.5 - centreX) / radiusX;
            const double dy = (y + 0.5 - centreY) / radiusY;
            if (dx * dx + dy * dy <= 1.0) image.at(x, y) = colour;
        }
    }
}

void fillRect(image::RgbaImage& image, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
              image::Rgba colour) {
    // The right edge comes from the unclipped left: left -2 and width 5 fill columns 0 to 2.
    const std::int32_t right = std::min(image.width, left + width);
    const std::int32_t bottom = std::min(image.height, top + height);
    for (std::int32_t y = std::max(0, top); y < bottom; ++y) {
        for (std::int32_t x = std::max(0, left); x < right; ++x) image.at(x, y) = colour;
    }
}

image::Rgba shade(image::Rgba colour, double factor) {
    const image::Rgba result{channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor),
                             colour.a};
    // A grey of 100 at factor 0.1 gives 10 per channel, so it becomes this dark blue.
    if (result.r < 16 && result.g < 16 && result.b < 16) return {16, 16, 24, colour.a};
    return result;
}

image::Rgba mix(image::Rgba colour, image::Rgba other, double amount) {
    return {channel(colour.r + (other.r - colour.r) * amount), channel(colour.g + (other.g - colour.g) * amount),
            channel(colour.b + (other.b - colour.b) * amount), channel(colour.a + (other.a - colour.a) * amount)};
}

}  // namespace ovicraft::sample_breed
