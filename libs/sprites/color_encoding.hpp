#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "image/rgba_image.hpp"
#include "sprites/sprite_black.hpp"

namespace ovicraft::sprites {

// The two 16-bit colour encodings of C16 and S16 sprites.
enum class ColorEncoding { X_565, X_555 };

// "565" or "555".
std::string_view colorEncodingName(ColorEncoding encoding);

// The opaque colour of a word; the channels' low bits stay zero.
constexpr image::Rgba decodeColor(ColorEncoding encoding, std::uint16_t word) {
    if (encoding == ColorEncoding::X_565) {
        return {static_cast<std::uint8_t>((word & 0xF800) >> 8), static_cast<std::uint8_t>((word & 0x07E0) >> 3),
                static_cast<std::uint8_t>((word & 0x001F) << 3), 255};
    }
    return {static_cast<std::uint8_t>((word & 0x7C00) >> 7), static_cast<std::uint8_t>((word & 0x03E0) >> 2),
            static_cast<std::uint8_t>((word & 0x001F) << 3), 255};
}

// The word of a colour; the channels' low bits are dropped, not rounded.
constexpr std::uint16_t encodeColor(ColorEncoding encoding, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (encoding == ColorEncoding::X_565) {
        return static_cast<std::uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xF8) >> 3));
    }
    return static_cast<std::uint16_t>(((red & 0xF8) << 7) | ((green & 0xF8) << 2) | ((blue & 0xF8) >> 3));
}

using ColorTable = std::array<image::Rgba, 65536>;

// Every word decoded. Entry 0 is the sprite's black. Built once per process and shared.
const ColorTable& colorTable(ColorEncoding encoding, SpriteBlack black);

}  // namespace ovicraft::sprites
