/*
 * Turns bytes and character codes into hexadecimal text.
 */
#include "text/hex_text.hpp"

#include <cstdio>

namespace ovicraft::text {

std::string hexOf(std::span<const std::uint8_t> bytes, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        // The high four bits come first: 0x4e gives '4', then 'e'.
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string codePointName(char32_t c) {
    // The longest result is "U+", eight digits and the closing NUL, 11 bytes in all.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

}  // namespace ovicraft::text
