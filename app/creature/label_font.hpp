#pragma once

#include <cstdint>
#include <string_view>

#include "image/rgba_image.hpp"

namespace ovicraft::creature {

// A 3 by 5 pixel font of the characters a contact sheet's labels use: the digits and the
// letters M, F, R, L, T and A (male, female, right, left, towards, away).
inline constexpr std::int32_t LABEL_GLYPH_WIDTH = 3;
inline constexpr std::int32_t LABEL_GLYPH_HEIGHT = 5;

// The width of a label drawn at `size` pixels per font pixel, a font pixel between characters.
std::int32_t labelWidth(std::string_view text, std::int32_t size);

// Draws the label with its top-left corner at (x, y), clipped to the picture. Throws Exception
// for a character the font lacks.
void drawLabel(image::RgbaImage& picture, std::string_view text, std::int32_t x, std::int32_t y, std::int32_t size,
               image::Rgba colour);

}  // namespace ovicraft::creature
