#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "bytes/byte_stream_reader.hpp"
#include "sprites/sprite_black.hpp"
#include "sprites/sprite_frame_async.hpp"
#include "sprites/sprite_type.hpp"

namespace ovicraft::sprites {

// The type of a file extension (without the dot, any case) when that type can be read as
// frames: C16, S16, SPR, or PHOTO_ALBUM for "photo". Nothing for BLK (a background, read by
// blk_file.hpp) and anything else.
std::optional<SpriteType> readableSpriteType(std::string_view extension);

// The frame list of a sprite of that type over the whole file's bytes, read lazily by the
// type's own reader: C16 and S16 with `black`, SPR with the standard palette whose entry 0
// shows `black`; a photo album as an S16, failing with a SpriteParserException that says so
// when its bytes are not one. Throws InvalidSpriteTypeException for BLK, and the reader's
// own errors.
SpriteFrames readSpriteFrames(SpriteType type, std::shared_ptr<bytes::ByteStreamReader> reader, SpriteBlack black);

}  // namespace ovicraft::sprites
