#pragma once

#include <cstdint>

#include "image/rgba_image.hpp"

namespace ovicraft::sample_breed {

// Pixel-exact fills, clipped to the image, for the sample's simple shapes.
void fillEllipse(image::RgbaImage& image, double centreX, double centreY, double radiusX, double radiusY,
                 image::Rgba colour);
void fillRect(image::RgbaImage& image, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
              image::Rgba colour);

// The colour scaled toward black by `factor` (0 black, 1 unchanged), never pure black, which
// C16 writes as transparent.
image::Rgba shade(image::Rgba colour, double factor);
// The colour moved `amount` (0 to 1) of the way to `other`.
image::Rgba mix(image::Rgba colour, image::Rgba other, double amount);

}  // namespace ovicraft::sample_breed
