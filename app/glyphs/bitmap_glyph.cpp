/*
 * Builds a glyph around a decoded picture and leaves the resizing and sprite encoding to a
 * function held by a cache.
 */
#include "glyphs/bitmap_glyph.hpp"

#include "glyphs/glyph_image.hpp"

namespace ovicraft::glyphs {

// The function captures copies of the picture and name, not the object itself, because copies of
// the glyph share the cache and can outlive the one that made it. It reads the members, not the
// moved-from parameters, so data_ must stay declared after them.
BitmapGlyph::BitmapGlyph(std::string filename, ImageRef bitmap32, GlyphOrigin origin, std::string sourceFile)
    : filename_(std::move(filename)),
      bitmap32_(std::move(bitmap32)),
      origin_(origin),
      sourceFile_(std::move(sourceFile)),
      data_(std::make_shared<cache::UnsafeDataCache<bytes::Bytes>>(
          [bitmap = bitmap32_, name = filename_]() -> std::optional<bytes::Bytes> {
              if (!bitmap) return std::nullopt;
              const auto glyph = resizeToGlyph(*bitmap);
              warnIfFullyTransparent(glyph, name);
              return glyphSpriteBytes(glyph);
          })) {}

std::optional<ImageRef> BitmapGlyph::getBitmap32() const {
    if (!bitmap32_) return std::nullopt;
    return bitmap32_;
}

}  // namespace ovicraft::glyphs
