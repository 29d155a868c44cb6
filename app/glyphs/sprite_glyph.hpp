#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"
#include "cache/data_cache.hpp"
#include "glyphs/glyph_origin.hpp"
#include "glyphs/read_file.hpp"
#include "image/rgba_image.hpp"
#include "sprites/sprite_frame_async.hpp"
#include "sprites/sprite_type.hpp"

namespace ovicraft::glyphs {

using ImageRef = std::shared_ptr<const image::RgbaImage>;

// The sprite type a path's extension names (C16, S16, SPR or a photo album, in any case), C16 for a path without
// one (the game's own sprites are C16); absent for any other extension. The window and the command
// line read the same files as sprites; the C16 reader refuses bytes that are not one.
std::optional<sprites::SpriteType> spriteTypeOfPath(const std::string& path);

// The frame a sprite gives its glyph when none is chosen: the head seen from the front.
// The page keeps a copy (DEFAULT_GLYPH_FRAME in ui/src/js/glyph_select.js), checked against this one.
inline constexpr std::int32_t DEFAULT_GLYPH_FRAME = 9;

// A glyph taken from one frame of a C16, S16 or SPR sprite file. A copy of the object is the
// same glyph and shares what it has worked out; withName and withFrame make new glyphs that
// share only the sprite's frame list, so a sprite file is read once per chosen sprite.
class SpriteGlyph {
public:
    using FramesCache = cache::UnsafeDataCache<sprites::SpriteFrames>;

    // `frames` is the sprite's frame list (see getFrames); without one the glyph has no frames.
    SpriteGlyph(std::string filename, std::string sourceSprite, std::int32_t frame, std::shared_ptr<FramesCache> frames,
                GlyphOrigin origin = GlyphOrigin::Automatic);
    // Makes a new frame list for the sprite, read through `readFile`.
    SpriteGlyph(std::string filename, std::string sourceSprite, std::int32_t frame, const ReadFile& readFile,
                GlyphOrigin origin = GlyphOrigin::Automatic);

    // The frame list of a sprite path, read once on first use: C16 and S16 without keeping
    // black, SPR with the standard palette. Absent without a file system, for a file that
    // cannot be read (logged under DEBUG) or parsed, and for other sprite types.
    static std::shared_ptr<FramesCache> getFrames(const std::string& sourceSprite, ReadFile readFile);

    const std::string& filename() const { return filename_; }
    const std::string& sourceSprite() const { return sourceSprite_; }
    std::int32_t frame() const { return frame_; }
    bool manual() const { return origin_ == GlyphOrigin::Manual; }
    const std::shared_ptr<FramesCache>& frames() const { return frames_; }

    // The 60 by 60 image of the frame, worked out once (a missing one included); nothing when
    // the frame list is absent or has no such frame. A decoding failure propagates.
    std::optional<ImageRef> getBitmap32() const;
    // The glyph as a one-frame C16 file, kept once made; nothing without an image. A glyph
    // that comes out fully transparent is kept, with a warning.
    std::optional<bytes::Bytes> getGlyphData() const;

    SpriteGlyph withName(std::string newName) const;
    SpriteGlyph withFrame(std::int32_t newFrame) const;

    // File name, sprite path and frame; `manual` and the caches take no part.
    bool operator==(const SpriteGlyph& other) const {
        return filename_ == other.filename_ && sourceSprite_ == other.sourceSprite_ && frame_ == other.frame_;
    }

private:
    struct Results {
        std::mutex imageMutex;
        std::optional<std::optional<ImageRef>> image;
        std::mutex bytesMutex;
        std::optional<bytes::Bytes> bytes;
    };

    std::string filename_;
    std::string sourceSprite_;
    std::int32_t frame_;
    std::shared_ptr<FramesCache> frames_;
    GlyphOrigin origin_;
    std::shared_ptr<Results> results_ = std::make_shared<Results>();
};

}  // namespace ovicraft::glyphs
