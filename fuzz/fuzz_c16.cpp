// C16 sprite reading: the frame table and every frame's pixels.
#include <cstddef>
#include <cstdint>

#include "bytes/byte_stream_reader.hpp"
#include "errors/exception.hpp"
#include "sprites/c16_sprite_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft;
    // Built outside the try block, so an exception thrown while setting up the reader or the
    // sprite is not swallowed.
    sprites::C16SpriteFile sprite(bytes::ByteStreamReader::create(bytes::Bytes(data, data + size)),
                                  sprites::SpriteBlack::Transparent);
    try {
        for (const auto& frame : sprite.getAsyncFrames()) {
            try {
                // Caught for each frame, so one with unreadable pixels does not keep the later
                // frames from being decoded.
                frame->image();
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
