#pragma once

#include <optional>
#include <string>
#include <variant>

#include "glyphs/bitmap_glyph.hpp"
#include "glyphs/sprite_glyph.hpp"

namespace ovicraft::glyphs {

// An egg glyph: a frame of a sprite file, or a decoded picture. Equality is each member's own.
using Glyph = std::variant<SpriteGlyph, BitmapGlyph>;

// The glyph's file name in the agent; a leading ":" marks an automatic name.
const std::string& filename(const Glyph& glyph);
// Whether the user chose the glyph.
bool manual(const Glyph& glyph);
// A sprite glyph's 60 by 60 image, or a bitmap glyph's picture as loaded.
std::optional<ImageRef> getBitmap32(const Glyph& glyph);
// The glyph as a one-frame C16 file.
std::optional<bytes::Bytes> getGlyphData(const Glyph& glyph);
Glyph withName(const Glyph& glyph, std::string newName);

}  // namespace ovicraft::glyphs
