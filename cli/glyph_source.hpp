#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "glyphs/glyph.hpp"
#include "glyphs/sprite_glyph.hpp"

namespace ovicraft::cli {

enum class GlyphSourceKind { Sprite, Picture };

// A sprite (.c16, .s16, .spr) or a picture (.png, .bmp, .jpg, .jpeg, .gif) by its extension.
// Throws Exception naming the path for anything else.
GlyphSourceKind glyphSourceKind(const std::string& path);

using glyphs::DEFAULT_GLYPH_FRAME;

// A glyph the user picked: a frame of a sprite (unless given, frame 0 of a sprite of one
// frame and DEFAULT_GLYPH_FRAME of any other) or a picture, named `name` (empty: named
// automatically). The file is read and decoded now, so that a fault is reported with its path
// before anything is compiled; `frameOption` is the option the user gives the frame with.
glyphs::Glyph pickedGlyph(const std::string& path, std::optional<std::int32_t> frame, std::string name,
                          std::string_view frameOption);

}  // namespace ovicraft::cli
