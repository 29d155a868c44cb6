/*
 * Turns a format name into a SpriteType by folding ASCII letters to upper case and comparing the
 * result with the accepted names, so the throw is reached only when none of them matches.
 */
#include "sprites/sprite_type.hpp"

#include <string>

#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

SpriteType SpriteType::fromString(std::string_view value) {
    const auto upper = [&] {
        std::string text(value);
        for (auto& c : text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return text;
    }();
    if (upper == "SPR") return SPR;
    if (upper == "S16") return S16;
    if (upper == "C16") return C16;
    if (upper == "BLK") return BLK;
    if (upper == "PHOTO ALBUM" || upper == "PHOTO_ALBUM") return PHOTO_ALBUM;
    // The message quotes the caller's own spelling, not the upper-case copy.
    throw InvalidSpriteTypeException("Invalid sprite format: '" + std::string(value) +
                                     "'. Expected value in [SPR,S16,C16,BLK]");
}

}  // namespace ovicraft::sprites
