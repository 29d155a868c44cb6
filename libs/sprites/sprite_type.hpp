#pragma once

#include <cstdint>
#include <string_view>

namespace ovicraft::sprites {

// The sprite formats the game knows.
class SpriteType {
public:
    enum Value : std::uint8_t { SPR, S16, C16, BLK, PHOTO_ALBUM };

    constexpr SpriteType(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // "SPR", "S16", "C16", "BLK", "PHOTO ALBUM" or "PHOTO_ALBUM", in any case. Throws
    // InvalidSpriteTypeException for anything else.
    static SpriteType fromString(std::string_view value);

private:
    Value value_;
};

}  // namespace ovicraft::sprites
