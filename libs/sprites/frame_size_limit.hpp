#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/image_codec.hpp"

namespace ovicraft::sprites {

// A decoded frame is capped like a decoded picture: a frame table that claims more pixels
// is refused before anything is allocated for them.
inline constexpr std::int64_t MAX_FRAME_PIXELS = image::MAX_DECODED_PIXELS;

// Throws SpriteParserException "{format} frame {index} of {width} by {height} pixels is too
// large to load" when the frame holds more than MAX_FRAME_PIXELS pixels.
void checkFrameSize(std::string_view format, std::size_t index, std::uint16_t width, std::uint16_t height);

}  // namespace ovicraft::sprites
