#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"
#include "cli/failure_prefix.hpp"
#include "glyphs/sprite_glyph.hpp"
#include "sprites/sprite_frame_async.hpp"
#include "sprites/sprite_type.hpp"

namespace ovicraft::cli {

// The frame list of a sprite file's bytes, read the way egg glyphs read their sprites: C16
// and S16 without keeping black, SPR with the standard palette whose entry 0 is transparent.
// Throws Exception naming the path when the file is not a sprite of its extension's type.
sprites::SpriteFrames readSpriteFrames(const std::string& path, bytes::Bytes bytes);

// The bytes of a sprite file given on the command line. A C16 is judged from its head first,
// so that a file claiming to be huge is refused (Exception naming the path and the reason)
// without being read whole.
bytes::Bytes readSpriteInputFile(const std::string& path);

// Throws Exception naming the path unless the sprite has a frame at `frame`.
void checkFrameNumber(const std::string& path, std::int32_t frame, std::size_t frameCount);

}  // namespace ovicraft::cli
