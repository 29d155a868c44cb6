#pragma once

#include <cstdint>

#include "image/rgba_image.hpp"

namespace ovicraft::glyphs {

// The sampling steps of glyph making. Positions are computed in double precision exactly as
// written here, because the glyphs' pixels must not drift from those of earlier releases.

// Destination (x, y) takes source (trunc(x * (1 / (dw / sw))), trunc(y * (1 / (dh / sh)))).
// An empty source gives a fully transparent destination.
image::RgbaImage nearestNeighbour(const image::RgbaImage& source, std::int32_t width, std::int32_t height);

// Mixes the four neighbours of the source position; the right and bottom neighbours are used
// only while they lie before the source's last column and row. Colour channels mix with a
// weight rounded down to 1/256, alpha with the exact weight, truncated.
image::RgbaImage bilinear(const image::RgbaImage& source, std::int32_t width, std::int32_t height);

// The bounding box, last column and row included, of the pixels with alpha above 127;
// the whole image when there is none.
image::RgbaImage trimToVisible(const image::RgbaImage& source);

}  // namespace ovicraft::glyphs
