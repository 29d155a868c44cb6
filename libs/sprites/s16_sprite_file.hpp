#pragma once

#include <memory>

#include "bytes/byte_stream_reader.hpp"
#include "sprites/lazy_frame_table.hpp"
#include "sprites/sprite_frame_async.hpp"

namespace ovicraft::sprites {

// An uncompressed 16-bit sprite, read lazily like C16SpriteFile.
class S16SpriteFile {
public:
    // `keepBlack` shows the word 0 as opaque black instead of transparent.
    S16SpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, bool keepBlack);

    SpriteFrames getAsyncFrames() { return table_.frames(); }
    void close() { table_.close(); }

private:
    LazyFrameTable table_;
};

}  // namespace ovicraft::sprites
