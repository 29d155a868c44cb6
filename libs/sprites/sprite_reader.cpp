#include "sprites/sprite_reader.hpp"

#include <string>

#include "sprites/c16_sprite_file.hpp"
#include "sprites/s16_sprite_file.hpp"
#include "sprites/spr_sprite_file.hpp"
#include "sprites/sprite_exceptions.hpp"
#include "text/string_util.hpp"

namespace ovicraft::sprites {

namespace {

// Nothing documents a photo album's own layout; the one engine that opens these files reads
// them as S16 sprites, so they are read the same way, and a file that is not one says so.
SpriteFrames readPhotoAlbum(std::shared_ptr<bytes::ByteStreamReader> reader, SpriteBlack black) {
    try {
        return S16SpriteFile(std::move(reader), black).getAsyncFrames();
    } catch (const Exception& e) {
        throw SpriteParserException(std::string("a photo album is read as an S16 sprite, and this one is not: ") +
                                    e.what());
    }
}

}  // namespace

std::optional<SpriteType> readableSpriteType(std::string_view extension) {
    if (text::toLowerAscii(extension) == "photo") return SpriteType::PHOTO_ALBUM;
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
            return readPhotoAlbum(std::move(reader), black);
    }
    throw InvalidSpriteTypeException("No reader for sprite type " + std::to_string(static_cast<int>(type)));
}

}  // namespace ovicraft::sprites
