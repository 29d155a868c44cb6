/*
 * Turns bytes into padded Base64 text and back. Both directions rest on the same alphabet: the
 * encoder indexes it directly, and the decoder uses a reverse table built from it at compile time.
 * Decoding is strict, so a bad length, a foreign character, a misplaced padding sign or non-zero
 * leftover bits each give nothing instead of partial bytes.
 */
#include "bytes/base64.hpp"

#include <array>
#include <cstdint>

namespace ovicraft::bytes {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character code to its 6-bit value. Entries outside the alphabet stay at -1, and '=' is
// one of them, which is how padding in the wrong place gets refused.
constexpr std::array<std::int8_t, 256> decodingTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < ALPHABET.size(); ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto DECODING = decodingTable();

}  // namespace

std::string encodeBase64(ByteSpan data) {
    std::string text;
    text.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += ALPHABET[(group >> shift) & 0x3F];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{data[i]} << 16;
        if (rest == 2) group |= std::uint32_t{data[i + 1]} << 8;
        text += ALPHABET[(group >> 18) & 0x3F];
        text += ALPHABET[(group >> 12) & 0x3F];
        text += rest == 2 ? ALPHABET[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

std::optional<Bytes> decodeBase64(std::string_view text, std::size_t maxBytes) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // A non-empty text has at least four characters here, so looking at the second to last is in
    // range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // Checked before anything is allocated.
    if (text.size() / 4 * 3 - padding > maxBytes) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3 - padding);
    const std::size_t dataChars = text.size() - padding;
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        // The cast keeps characters above 0x7F from becoming negative indexes.
        const auto value = DECODING[static_cast<unsigned char>(text[i])];
        if (value < 0) return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        // At most 12 bits are pending, so older ones may fall off the top of the group. "TQ=="
        // gives 19 and 16, group 1232; shifting out the 4 spare bits leaves 77, 'M'. "TR==" gives
        // 1233, whose spare bits are 1, so it is refused below.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((group >> bits) & 0xFF));
        }
    }
    // The bits left over by a padded end must be zero, or the text is not a canonical encoding.
    if ((group & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace ovicraft::bytes
