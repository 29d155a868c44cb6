#pragma once

#include <memory>

#include "bytes/byte_stream_reader.hpp"
#include "sprites/lazy_frame_table.hpp"
#include "sprites/sprite_black.hpp"
#include "sprites/sprite_frame_async.hpp"

namespace ovicraft::sprites {

// An uncompressed 16-bit sprite, read lazily like C16SpriteFile.
class S16SpriteFile {
public:
    // `black` is what the word 0 shows.
    S16SpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, SpriteBlack black);

    // Throws SpriteParserException for an unknown encoding or a frame larger than
    // MAX_FRAME_PIXELS, and the byte reader's errors for a table that runs past the end.
    SpriteFrames getAsyncFrames() { return table_.frames(); }
    void close() { table_.close(); }

private:
    LazyFrameTable table_;
};

}  // namespace ovicraft::sprites
