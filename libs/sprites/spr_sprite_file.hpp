#pragma once

#include <memory>

#include "bytes/byte_stream_reader.hpp"
#include "sprites/color_palette.hpp"
#include "sprites/lazy_frame_table.hpp"
#include "sprites/sprite_frame_async.hpp"

namespace ovicraft::sprites {

// A palette sprite: one byte per pixel, read lazily like C16SpriteFile.
class SprSpriteFile {
public:
    // `protoType` reads the early layout with 2-byte offsets and 1-byte sizes.
    SprSpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, bool protoType, ColorPalette palette);
    // The standard palette with black opaque or transparent.
    SprSpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, bool protoType, bool keepBlack);

    // Fails with SpriteParserException when a frame's pixels run past the end of the file.
    SpriteFrames getAsyncFrames() { return table_.frames(); }
    void close() { table_.close(); }

private:
    LazyFrameTable table_;
};

}  // namespace ovicraft::sprites
