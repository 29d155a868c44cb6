/*
 * Converts text between Windows-1252 bytes and UTF-8, with HIGH_CONTROLS as the one table for both
 * directions. Decoding looks a byte up by its offset from 0x80; encoding searches the table for
 * the code point and returns its slot plus 0x80. The functions that check or replace characters
 * decode the UTF-8 first and judge each code point with isStorable, so invalid input reaches them
 * as U+FFFD.
 */
#include "bytes/windows_1252.hpp"

#include <algorithm>
#include <array>

#include "bytes/utf8.hpp"

namespace ovicraft::bytes {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page maps to the same code point.
constexpr std::array<char32_t, 32> HIGH_CONTROLS = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// This is also the code of U+00FD, so the encoded bytes alone do not tell that letter from a
// character that had no code.
constexpr std::uint8_t UNMAPPABLE = 0xFD;

// U+FFFD counts as present because it fills the undefined slots of the table; isStorable has to
// exclude it separately.
bool isInTable(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return true;
    return std::find(HIGH_CONTROLS.begin(), HIGH_CONTROLS.end(), cp) != HIGH_CONTROLS.end();
}

// A C1 control has no code of its own: its byte stands for another character.
bool isStorable(char32_t cp) { return cp != REPLACEMENT_CHARACTER && isInTable(cp) && !(cp >= 0x80 && cp < 0xA0); }

// The C1 controls standing for the five codes Windows-1252 leaves undefined.
bool isUndefinedCodeControl(char32_t cp) {
    // The range test must come first, as it keeps the index within the 32 slots. U+0081 finds
    // U+FFFD in slot 1 and passes; U+0085 finds U+2026 in slot 5 and does not.
    return cp >= 0x80 && cp < 0xA0 && HIGH_CONTROLS[cp - 0x80] == REPLACEMENT_CHARACTER;
}

std::u32string codePointsOf(std::string_view utf8) {
    return decodeUtf8(ByteSpan(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size())).codePoints;
}

std::uint8_t encodeUnit(char32_t unit) {
    // C1 controls pass through unchanged, which lets the output of decodeWindowsCP1252Exactly
    // return to its original bytes.
    if (unit < 0x100) return static_cast<std::uint8_t>(unit);
    for (std::size_t k = 0; k < HIGH_CONTROLS.size(); ++k) {
        // Slot 10 holds U+0160, so that character becomes 0x8A. Without the second test U+FFFD
        // would match slot 1 and become 0x81 instead of UNMAPPABLE.
        if (HIGH_CONTROLS[k] == unit && unit != REPLACEMENT_CHARACTER) return static_cast<std::uint8_t>(0x80 + k);
    }
    return UNMAPPABLE;
}

}  // namespace

char32_t windows1252ToUnicode(std::uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? HIGH_CONTROLS[byte - 0x80] : byte;
}

std::string decodeWindowsCP1252Exactly(ByteSpan bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t b : bytes) {
        const char32_t cp = windows1252ToUnicode(b);
        // U+FFFD comes out of the table only for an undefined code, so byte 0x81 becomes U+0081
        // and is written as C2 81.
        appendUtf8(out, cp == REPLACEMENT_CHARACTER ? char32_t{b} : cp);
    }
    return out;
}

std::string decodeToWindowsCP1252(ByteSpan bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; })) {
        return std::string(bytes.begin(), bytes.end());
    }
    const auto utf8 = decodeUtf8(bytes);
    // Both conditions matter: C4 80 is valid UTF-8 for U+0100, which the table lacks, so the two
    // bytes are read singly as U+00C4 and U+20AC.
    if (utf8.valid && std::all_of(utf8.codePoints.begin(), utf8.codePoints.end(), isInTable)) {
        return std::string(bytes.begin(), bytes.end());
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) appendUtf8(out, windows1252ToUnicode(b));
    return out;
}

void appendWindowsCP1252(Bytes& out, std::string_view utf8) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(utf8.data());
    if (std::all_of(data, data + utf8.size(), [](std::uint8_t b) { return b < 0x80; })) {
        out.insert(out.end(), data, data + utf8.size());
        return;
    }
    for (const char32_t cp : decodeUtf8(ByteSpan(data, utf8.size())).codePoints) {
        if (cp > 0xFFFF) {
            // A surrogate pair: two code units, neither of which has a code.
            out.push_back(UNMAPPABLE);
            out.push_back(UNMAPPABLE);
        } else {
            out.push_back(encodeUnit(cp));
        }
    }
}

std::optional<char32_t> firstCharacterOutsideWindowsCP1252(std::string_view utf8) {
    for (const char32_t cp : codePointsOf(utf8)) {
        if (!isStorable(cp)) return cp;
    }
    return std::nullopt;
}

std::optional<char32_t> firstCharacterWithoutWindowsCP1252Byte(std::string_view utf8) {
    for (const char32_t cp : codePointsOf(utf8)) {
        if (!isStorable(cp) && !isUndefinedCodeControl(cp)) return cp;
    }
    return std::nullopt;
}

std::string replaceOutsideWindowsCP1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t cp : codePointsOf(utf8)) {
        if (isStorable(cp)) {
            appendUtf8(out, cp);
        } else {
            out += replacement;
        }
    }
    return out;
}

Bytes encodeWindowsCP1252(std::string_view utf8) {
    Bytes out;
    // UTF-8 never has fewer bytes than the text has UTF-16 units (four bytes make two units, an
    // invalid sequence of one or more bytes makes one), so this reserve covers the whole output.
    out.reserve(utf8.size());
    appendWindowsCP1252(out, utf8);
    return out;
}

}  // namespace ovicraft::bytes
