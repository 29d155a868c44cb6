#pragma once

#include <memory>

#include "bytes/byte_stream_reader.hpp"
#include "sprites/color_palette.hpp"
#include "sprites/lazy_frame_table.hpp"
#include "sprites/sprite_black.hpp"
#include "sprites/sprite_frame_async.hpp"

namespace ovicraft::sprites {

// The frame table's layout: the usual one, or the early prototype one with 2-byte offsets
// and 1-byte sizes.
enum class SprLayout { Standard, Prototype };

// A palette sprite: one byte per pixel, read lazily like C16SpriteFile.
class SprSpriteFile {
public:
    SprSpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, SprLayout layout, ColorPalette palette);
    // The standard palette, its entry 0 showing `black`.
    SprSpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, SprLayout layout, SpriteBlack black);

    // Fails with SpriteParserException when a frame's pixels run past the end of the file or
    // the frame is larger than MAX_FRAME_PIXELS.
    SpriteFrames getAsyncFrames() { return table_.frames(); }
    void close() { table_.close(); }

private:
    LazyFrameTable table_;
};

}  // namespace ovicraft::sprites
