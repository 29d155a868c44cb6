#pragma once

#include <cstdint>
#include <span>

#include "bytes/bytes.hpp"

namespace ovicraft::sprites {

// An SPR of one frame: `indices` into the C1 palette, one byte a pixel, rows from the top.
// Fails with SpriteCompileException unless there are width * height of them.
bytes::Bytes writeOneFrameSpr(std::uint16_t width, std::uint16_t height, bytes::ByteSpan indices);

// An S16 of one frame in the 5-6-5 encoding, one word a pixel, rows from the top.
// Fails with SpriteCompileException unless there are width * height of them.
bytes::Bytes writeOneFrameS16(std::uint16_t width, std::uint16_t height, std::span<const std::uint16_t> words565);

}  // namespace ovicraft::sprites
