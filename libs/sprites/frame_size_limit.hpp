#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/image_codec.hpp"

namespace ovicraft::sprites {

// A decoded frame is capped like a decoded picture: a frame table that claims more pixels
// is refused before anything is allocated for them.
inline constexpr std::int64_t MAX_FRAME_PIXELS = image::MAX_DECODED_PIXELS;

// Runs of length 0 are skipped when a C16 line is decoded; a line may hold two of them per
// pixel, no more.
inline constexpr std::int64_t C16_EMPTY_RUNS_PER_PIXEL = 2;

// The most bytes a C16 frame's lines can take: every pixel a colour run of its own (run word
// and colour word) after its allowance of empty runs, each line's end word and the frame's
// end word. A frame spanning more of its file is refused from the table alone.
constexpr std::int64_t mostC16FrameBytes(std::uint16_t width, std::uint16_t height) {
    const auto lineBytes = (4 + 2 * C16_EMPTY_RUNS_PER_PIXEL) * std::int64_t{width} + 2;
    return std::int64_t{height} * lineBytes + 2;
}

// Throws SpriteParserException "{format} frame {index} of {width} by {height} pixels is too
// large to load" when the frame holds more than MAX_FRAME_PIXELS pixels.
void checkFrameSize(std::string_view format, std::size_t index, std::uint16_t width, std::uint16_t height);

}  // namespace ovicraft::sprites
