/*
 * Lays out single-frame SPR and S16 files in memory. Each writer checks the pixel count first,
 * then writes the header fields in file order and the pixels straight after, so the frame's offset
 * is simply the header's size.
 */
#include "sprites/one_frame_sprite_writer.hpp"

#include <string>

#include "bytes/byte_stream_writer_ex.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

namespace {

// SPR: a frame count, then each frame's offset, width and height; the pixels follow.
constexpr std::uint32_t SPR_PIXELS_OFFSET = 2 + 8;
// S16: the encoding flags and a frame count before the same frame table.
constexpr std::uint32_t S16_PIXELS_OFFSET = 4 + 2 + 8;
// The S16 reader takes 1 as 5-6-5 and 0 as 5-5-5.
constexpr std::uint32_t S16_FLAG_565 = 1;

void checkCount(const char* kind, std::uint16_t width, std::uint16_t height, std::size_t count) {
    // A frame with a zero side passes when it is given no pixels.
    if (count == std::size_t{width} * height) return;
    throw SpriteCompileException(std::string(kind) + " frame of " + std::to_string(width) + " by " +
                                 std::to_string(height) + " pixels given " + std::to_string(count) + " pixels");
}

}  // namespace

bytes::Bytes writeOneFrameSpr(std::uint16_t width, std::uint16_t height, bytes::ByteSpan indices) {
    checkCount("An SPR", width, height, indices.size());
    // The exact file size: a 2 by 3 frame takes 10 + 6 = 16 bytes.
    bytes::ByteStreamWriterEx writer(SPR_PIXELS_OFFSET + indices.size());
    writer.writeUInt16(1);
    writer.writeUInt32(SPR_PIXELS_OFFSET);
    writer.writeUInt16(width);
    writer.writeUInt16(height);
    writer.write(indices);
    return writer.takeBytes();
}

bytes::Bytes writeOneFrameS16(std::uint16_t width, std::uint16_t height, std::span<const std::uint16_t> words565) {
    checkCount("An S16", width, height, words565.size());
    // Two bytes a pixel: a 2 by 3 frame takes 14 + 12 = 26 bytes.
    bytes::ByteStreamWriterEx writer(S16_PIXELS_OFFSET + 2 * words565.size());
    writer.writeUInt32(S16_FLAG_565);
    writer.writeUInt16(1);
    writer.writeUInt32(S16_PIXELS_OFFSET);
    writer.writeUInt16(width);
    writer.writeUInt16(height);
    writer.writeUInt16s(words565);
    return writer.takeBytes();
}

}  // namespace ovicraft::sprites
