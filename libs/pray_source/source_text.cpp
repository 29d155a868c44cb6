/*
 * Turns the bytes of a source into code points, choosing the encoding by the byte-order mark and,
 * where there is no UTF-16 one, by whether the bytes are valid UTF-8. decodeSourceText reports a
 * failure by returning nothing; readSourceText adds the size limit and turns both failures into
 * exceptions.
 */
#include "pray_source/source_text.hpp"

#include <algorithm>
#include <array>

#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "pray_source/pray_source_exception.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::pray_source {

namespace {

bool startsWith(bytes::ByteSpan bytes, std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::optional<std::u32string> decodeUtf16(bytes::ByteSpan bytes, bool bigEndian) {
    // An odd length would leave half a unit at the end, and the loop below reads two bytes at a
    // time.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u32string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const char32_t unit = bigEndian ? (bytes[at] << 8 | bytes[at + 1]) : (bytes[at + 1] << 8 | bytes[at]);
        // A pair needs four bytes from here. A high half at the very end, or before a unit that is
        // no low half, goes on to the check for lone halves.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low =
                bigEndian ? (bytes[at + 2] << 8 | bytes[at + 3]) : (bytes[at + 3] << 8 | bytes[at + 2]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) return std::nullopt;  // a half of a pair alone
        text.push_back(unit);
    }
    return text;
}

}  // namespace

std::optional<std::u32string> decodeSourceText(bytes::ByteSpan bytes) {
    if (startsWith(bytes, {0xFF, 0xFE})) return decodeUtf16(bytes.subspan(2), false);
    if (startsWith(bytes, {0xFE, 0xFF})) return decodeUtf16(bytes.subspan(2), true);
    // The mark is removed but does not settle the encoding: if the bytes after it are not valid
    // UTF-8, they are still read as Windows-1252.
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) bytes = bytes.subspan(3);
    auto utf8 = bytes::decodeUtf8(bytes);
    if (utf8.valid) return std::move(utf8.codePoints);
    // Each byte gives one character, so the length is known beforehand. A lone E9, for example, is
    // not valid UTF-8 and becomes "é".
    std::u32string text(bytes.size(), U'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(), bytes::windows1252ToUnicode);
    return text;
}

std::u32string readSourceText(bytes::ByteSpan bytes, const std::string& sourceName) {
    // Checked before the text is decoded, which takes four bytes a character.
    if (bytes.size() > MAX_SOURCE_BYTES) {
        throw PraySourceException(text::escapeNameForTerminal(sourceName) + ": the source is " +
                                  std::to_string(bytes.size()) + " bytes long, more than the " +
                                  std::to_string(MAX_SOURCE_BYTES) + " bytes a PRAY source may have");
    }
    auto text = decodeSourceText(bytes);
    // Only the UTF-16 branches of decodeSourceText can return nothing, so the message can name
    // that cause.
    if (!text) {
        throw PraySourceException(text::escapeNameForTerminal(sourceName) +
                                  ":1:1: the text starts with a UTF-16 byte-order mark but is not UTF-16");
    }
    return std::move(*text);
}

}  // namespace ovicraft::pray_source
