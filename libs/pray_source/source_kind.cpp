/*
 * Tells the two kinds of source apart by decoding the bytes and looking at the first token, then
 * at the starts of the lines. The quoted string is looked for first, so a text that shows both
 * signs counts as a PRAY source.
 */
#include "pray_source/source_kind.hpp"

#include <string_view>

#include "pray_source/source_parser.hpp"
#include "pray_source/source_text.hpp"

namespace ovicraft::pray_source {

namespace {

// Where the first character that is neither layout nor inside a `(- … -)` comment is.
std::size_t firstTokenAt(std::u32string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t c = text[at];
        if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') {
            ++at;
        } else if (text.substr(at, 2) == U"(-") {
            // The search starts after the opening, so the '-' of "(-)" does not also close the
            // comment, as in the lexer. An unclosed comment leaves no first token, and only a
            // directive line can still decide.
            const auto end = text.find(U"-)", at + 2);
            if (end == std::u32string_view::npos) return text.size();
            at = end + 2;
        } else {
            break;
        }
    }
    return at;
}

bool hasDirectiveLine(std::u32string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        // Only the very start of a line counts: with a space before it, "*#" is no directive.
        if (text.substr(start, 2) == U"*#") return true;
        const auto end = text.find(U'\n', start);
        if (end == std::u32string_view::npos) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<SourceKind> sourceKindOf(bytes::ByteSpan bytes) {
    if (bytes.size() > MAX_SOURCE_BYTES) return SourceKind::PraySource;
    const auto text = decodeSourceText(bytes);
    if (!text) return SourceKind::PraySource;
    const auto first = firstTokenAt(*text);
    if (first < text->size() && (*text)[first] == U'"') return SourceKind::PraySource;
    if (hasDirectiveLine(*text)) return SourceKind::Caos2Pray;
    return std::nullopt;
}

}  // namespace ovicraft::pray_source
