#pragma once

#include <memory>

#include "bytes/byte_stream_reader.hpp"
#include "image/rgba_image.hpp"
#include "sprites/color_encoding.hpp"
#include "sprites/lazy_frame_table.hpp"
#include "sprites/sprite_black.hpp"
#include "sprites/sprite_frame_async.hpp"

namespace ovicraft::sprites {

// A run-length encoded 16-bit sprite. Opening it reads nothing; the frame table is read on
// the first getAsyncFrames() and each frame's pixels on its first image() call.
class C16SpriteFile {
public:
    // `black` is what transparent runs show.
    C16SpriteFile(std::shared_ptr<bytes::ByteStreamReader> reader, SpriteBlack black);

    // Throws SpriteParserException for a header that is not a C16 one, a frame larger than
    // MAX_FRAME_PIXELS or one that spans more bytes than its size can take, and the byte
    // reader's errors for a table that runs past the end.
    SpriteFrames getAsyncFrames() { return table_.frames(); }
    void close() { table_.close(); }

private:
    LazyFrameTable table_;
};

// Decodes one frame from a reader over exactly the frame's own bytes. `index` only names
// the frame in error messages. Transparent runs show the sprite's black; in colour runs the
// word 0 is always opaque black.
image::RgbaImage decodeC16Frame(bytes::ByteStreamReaderEx& frameBytes, std::uint16_t width, std::uint16_t height,
                                std::size_t index, ColorEncoding encoding, SpriteBlack black);

}  // namespace ovicraft::sprites
