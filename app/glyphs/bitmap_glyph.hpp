#pragma once

#include <memory>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"
#include "glyphs/glyph_origin.hpp"
#include "glyphs/sprite_glyph.hpp"
#include "image/rgba_image.hpp"
#include "cache/data_cache.hpp"

namespace ovicraft::glyphs {

// A glyph made from a decoded picture. A copy of the object is the same glyph; withName
// makes a new one that starts without the worked-out sprite bytes.
class BitmapGlyph {
public:
    // `sourceFile` is the picture's file, when it came from one: a compile must not replace it.
    BitmapGlyph(std::string filename, ImageRef bitmap32, GlyphOrigin origin = GlyphOrigin::Automatic,
                std::string sourceFile = {});

    const std::string& filename() const { return filename_; }
    bool manual() const { return origin_ == GlyphOrigin::Manual; }
    const ImageRef& bitmap32() const { return bitmap32_; }
    // Empty when the picture came from no file.
    const std::string& sourceFile() const { return sourceFile_; }

    // The picture as it was loaded (the preview shows it unchanged).
    std::optional<ImageRef> getBitmap32() const;
    // The picture resized to 60 by 60 as a one-frame C16 file, made once; nothing when that
    // failed, for good. A glyph that comes out fully transparent is kept, with a warning.
    std::optional<bytes::Bytes> getGlyphData() const { return data_->getData(); }

    BitmapGlyph withName(std::string newName) const {
        return BitmapGlyph(std::move(newName), bitmap32_, origin_, sourceFile_);
    }

    // The same picture object, not equal pixels (and so the same file).
    bool operator==(const BitmapGlyph& other) const {
        return filename_ == other.filename_ && bitmap32_ == other.bitmap32_ && origin_ == other.origin_;
    }

private:
    std::string filename_;
    ImageRef bitmap32_;
    GlyphOrigin origin_;
    std::string sourceFile_;
    std::shared_ptr<cache::UnsafeDataCache<bytes::Bytes>> data_;
};

}  // namespace ovicraft::glyphs
