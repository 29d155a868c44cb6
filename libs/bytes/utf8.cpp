/*
 * Converts between raw bytes, code points and UTF-8 text. Decoding walks the bytes once: leadOf
 * classifies a lead byte, decodeUtf8 gathers the continuation bytes, and each broken sequence
 * becomes one U+FFFD and clears `valid`. utf8Lossy and utf16Length both decode first and work on
 * the resulting code points, while encodeUtf8 and utf8Lossy write through appendUtf8.
 */
#include "bytes/utf8.hpp"

namespace ovicraft::bytes {

namespace {

// Length of the sequence a lead byte starts, and the allowed range of its second byte.
struct Lead {
    int length;
    std::uint8_t low;
    std::uint8_t high;
};

// The narrowed second-byte ranges keep out overlong forms (E0 starts at A0, giving U+0800),
// surrogates (ED stops at 9F, giving U+D7FF) and values past U+10FFFF (F4 stops at 8F). The
// decoder therefore needs no check on the finished code point. Length 0 marks a byte that cannot
// lead, such as 0x80 or 0xC0.
Lead leadOf(std::uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

Utf8Decoding decodeUtf8(ByteSpan bytes) {
    Utf8Decoding result;
    result.codePoints.reserve(bytes.size());
    std::size_t k = 0;
    while (k < bytes.size()) {
        const std::uint8_t b = bytes[k];
        if (b < 0x80) {
            result.codePoints.push_back(b);
            ++k;
            continue;
        }
        const Lead lead = leadOf(b);
        if (lead.length == 0) {
            result.codePoints.push_back(REPLACEMENT_CHARACTER);
            result.valid = false;
            ++k;
            continue;
        }
        // The shift leaves the lead's payload bits: mask 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t cp = b & (0xFF >> (lead.length + 1));
        int taken = 1;
        bool complete = true;
        for (; taken < lead.length; ++taken) {
            if (k + taken >= bytes.size()) {
                complete = false;
                break;
            }
            const std::uint8_t c = bytes[k + taken];
            const std::uint8_t low = taken == 1 ? lead.low : 0x80;
            const std::uint8_t high = taken == 1 ? lead.high : 0xBF;
            if (c < low || c > high) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!complete) {
            result.codePoints.push_back(REPLACEMENT_CHARACTER);
            result.valid = false;
            // Only the accepted bytes are skipped, so the byte that broke the sequence is read
            // again as a possible start: in E2 82 62 the 62 still decodes as "b".
            k += static_cast<std::size_t>(taken);
            continue;
        }
        result.codePoints.push_back(cp);
        k += static_cast<std::size_t>(lead.length);
    }
    return result;
}

// Each limit is the first value too large for 7, 11 or 16 payload bits. U+00E9 takes the two-byte
// form: 0xC0 | 3, then 0x80 | 0x29, giving C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(std::u32string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char32_t c : text) appendUtf8(utf8, c);
    return utf8;
}

std::string utf8Lossy(ByteSpan bytes) {
    const auto decoded = decodeUtf8(bytes);
    if (decoded.valid) return std::string(bytes.begin(), bytes.end());
    std::string out;
    // A replacement takes three bytes and may stand for a single one, so the reserve is only a
    // starting size.
    out.reserve(bytes.size() + 8);
    for (const char32_t cp : decoded.codePoints) appendUtf8(out, cp);
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(utf8.data());
    std::size_t units = 0;
    for (const char32_t cp : decodeUtf8(ByteSpan(data, utf8.size())).codePoints) units += cp > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace ovicraft::bytes
