/*
 * Refuses frames over the pixel limit by throwing an error that names the format and frame.
 */
#include "sprites/frame_size_limit.hpp"

#include <string>

#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

void checkFrameSize(std::string_view format, std::size_t index, std::uint16_t width, std::uint16_t height) {
    // 65535 by 65535 is 4294836225 pixels, too many for a 32-bit int, hence the widening.
    if (std::int64_t{width} * height <= MAX_FRAME_PIXELS) return;
    throw SpriteParserException(std::string(format) + " frame " + std::to_string(index) + " of " +
                                std::to_string(width) + " by " + std::to_string(height) +
                                " pixels is too large to load");
}

}  // namespace ovicraft::sprites
