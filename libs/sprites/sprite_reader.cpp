#include "sprites/sprite_reader.hpp"

#include <string>

#include "sprites/c16_sprite_file.hpp"
#include "sprites/s16_sprite_file.hpp"
#include "sprites/spr_sprite_file.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

std::optional<SpriteType> readableSpriteType(std::string_view extension) {
    try {
        const auto type = SpriteType::fromString(extension);
        if (type == SpriteType::C16 || type == SpriteType::S16 || type == SpriteType::SPR) return type;
    } catch (const InvalidSpriteTypeException&) {
    }
    return std::nullopt;
}

SpriteFrames readSpriteFrames(SpriteType type, std::shared_ptr<bytes::ByteStreamReader> reader, SpriteBlack black) {
    switch (type) {
        case SpriteType::C16:
            return C16SpriteFile(std::move(reader), black).getAsyncFrames();
        case SpriteType::S16:
            return S16SpriteFile(std::move(reader), black).getAsyncFrames();
        case SpriteType::SPR:
            return SprSpriteFile(std::move(reader), SprLayout::Standard, black).getAsyncFrames();
        case SpriteType::BLK:
            throw InvalidSpriteTypeException("No reader for BLK sprites");
        case SpriteType::PHOTO_ALBUM:
            throw InvalidSpriteTypeException("No reader for photo album sprites");
    }
    throw InvalidSpriteTypeException("No reader for sprite type " + std::to_string(static_cast<int>(type)));
}

}  // namespace ovicraft::sprites
