#pragma once

#include <cstdint>
#include <string>

#include "bytes/bytes.hpp"
#include "image/rgba_image.hpp"

namespace ovicraft::glyphs {

// The side of a glyph image.
inline constexpr std::int32_t TARGET_SIZE = 60;
// The side that a non-square frame's content is fitted into.
inline constexpr double NON_WHITESPACE_SIZE = 52;

// A sprite frame brought to glyph size: a 60 by 60 frame is kept as it is; another square
// frame goes through resizeToGlyph; any other
// is trimmed to its visible pixels, scaled by nearest neighbour into 52 pixels and centred
// on a transparent 60 by 60 image.
image::RgbaImage toGlyphSize(const image::RgbaImage& frame);

// Any image resized to 60 by 60: the dark border is cleared, and only pixels that stay
// solid in the scaled mask of the cleared image are kept.
image::RgbaImage resizeToGlyph(const image::RgbaImage& source);

// Clears every dark pixel that sees only dark pixels to the image's edge along one of the
// four diagonals. Answers whether any pixel was cleared.
bool clearDarkBorder(image::RgbaImage& image);

// Logs a warning naming the glyph when its sprite would show no pixel (each one is below
// programAlphaCutoff or pure black): the egg would show nothing. Pictures and frames too
// small to leave a solid pixel at 60 by 60 end that way.
void warnIfFullyTransparent(const image::RgbaImage& glyph, const std::string& filename);

// The glyph image as a one-frame C16 sprite (565, black not kept).
bytes::Bytes glyphSpriteBytes(const image::RgbaImage& glyph);

}  // namespace ovicraft::glyphs
