// SPR sprite reading in both layouts: the frame table and every frame's pixels.
#include <cstddef>
#include <cstdint>

#include "bytes/byte_stream_reader.hpp"
#include "errors/exception.hpp"
#include "sprites/spr_sprite_file.hpp"

// Each layout reads from its own copy of the input, so nothing the first pass consumes is missing
// from the second.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft;
    for (const auto layout : {sprites::SprLayout::Standard, sprites::SprLayout::Prototype}) {
        sprites::SprSpriteFile sprite(bytes::ByteStreamReader::create(bytes::Bytes(data, data + size)), layout,
                                      sprites::ColorPalette::C1TransparentBlack());
        // The try sits inside the loop, so bytes refused in the Standard layout are still tried in
        // the Prototype one.
        try {
            for (const auto& frame : sprite.getAsyncFrames()) frame->image();
        } catch (const Exception&) {
        }
    }
    return 0;
}
