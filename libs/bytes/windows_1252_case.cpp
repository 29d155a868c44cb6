#include "bytes/windows_1252_case.hpp"

#include "bytes/utf8.hpp"

namespace ovicraft::bytes {

namespace {

// The capitals whose Windows-1252 code lies in 0x80..0x9F, with their small letters' codes.
struct HighPair {
    std::uint8_t capital;
    std::uint8_t small;
    char32_t capitalCodePoint;
    char32_t smallCodePoint;
};
constexpr HighPair HIGH_PAIRS[] = {
    {0x8A, 0x9A, 0x0160, 0x0161},  // Š š
    {0x8C, 0x9C, 0x0152, 0x0153},  // Œ œ
    {0x8E, 0x9E, 0x017D, 0x017E},  // Ž ž
    {0x9F, 0xFF, 0x0178, 0x00FF},  // Ÿ ÿ
};

bool isLatin1Capital(char32_t c) { return c >= 0xC0 && c <= 0xDE && c != 0xD7; }

char32_t lowerCodePoint(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || isLatin1Capital(c)) return c + 0x20;
    for (const auto& pair : HIGH_PAIRS) {
        if (pair.capitalCodePoint == c) return pair.smallCodePoint;
    }
    return c;
}

// The length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that starts none.
std::size_t sequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::uint8_t lowerCaseWindowsCP1252(std::uint8_t byte) {
    if ((byte >= 'A' && byte <= 'Z') || isLatin1Capital(byte)) return static_cast<std::uint8_t>(byte + 0x20);
    for (const auto& pair : HIGH_PAIRS) {
        if (pair.capital == byte) return pair.small;
    }
    return byte;
}

std::string toLowerWindowsCP1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto length = sequenceLength(static_cast<std::uint8_t>(utf8[at]));
        if (length == 0 || utf8.size() - at < length) {
            out += utf8[at++];
            continue;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(utf8.data() + at);
        const auto decoded = decodeUtf8(ByteSpan(data, length));
        if (!decoded.valid || decoded.codePoints.size() != 1) {
            out += utf8[at++];
            continue;
        }
        appendUtf8(out, lowerCodePoint(decoded.codePoints.front()));
        at += length;
    }
    return out;
}

}  // namespace ovicraft::bytes
