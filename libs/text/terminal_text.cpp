/*
 * Rewrites text so that a terminal prints it instead of acting on it. The public functions differ
 * only in the style they hand to escape(), which walks the text once. Bytes below 0x80 are kept or
 * escaped one at a time, while higher bytes must first prove to be a valid UTF-8 sequence. A valid
 * sequence is copied whole unless it encodes a C1 control, and a byte that starts no valid
 * sequence is written in hexadecimal.
 */
#include "text/terminal_text.hpp"

#include "text/hex_text.hpp"

namespace ovicraft::text {

namespace {

void appendHexByte(std::string& out, std::string_view prefix, unsigned char byte) {
    out += prefix;
    out += hexOf(std::span(&byte, 1));
}

// The length of the valid UTF-8 sequence at text[at] (lead byte 0x80 or above), or 0 when
// the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    struct Form {
        unsigned char first, last;  // lead bytes of this length
        std::size_t length;
        char32_t minimum;  // below it the sequence is overlong
        unsigned char payloadMask;
    };
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, and leads above
    // 0xF4 because they would pass U+10FFFF.
    static constexpr Form FORMS[] = {{0xC2, 0xDF, 2, 0x80, 0x1F}, {0xE0, 0xEF, 3, 0x800, 0x0F},
                                     {0xF0, 0xF4, 4, 0x10000, 0x07}};
    const Form* form = nullptr;
    for (const auto& candidate : FORMS) {
        if (lead >= candidate.first && lead <= candidate.last) form = &candidate;
    }
    if (form == nullptr) return 0;
    const auto length = form->length;
    // The lead gives the top bits and each later byte adds six: E2 82 AC starts as 0x2, becomes
    // 0x82 and ends as 0x20AC.
    codePoint = lead & form->payloadMask;
    // Compares with the bytes that remain, so the loop below cannot read past the end of the text.
    if (text.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead alone does not rule these out: E0 80 AF decodes to 0x2F, below the minimum 0x800,
    // and ED A0 80 to the surrogate 0xD800.
    if (codePoint < form->minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// Which of the printable-but-special characters a style escapes as well as the controls.
enum class Style { Everything, ControlsOnly, Name };

bool keptAsItIs(unsigned char byte, Style style) {
    switch (style) {
        case Style::Everything: return false;
        case Style::ControlsOnly: return byte == '\\' || byte == '"' || byte == '\n' || byte == '\t';
        case Style::Name: return byte == '\\' || byte == '"';
    }
    return false;
}

std::string escape(std::string_view text, Style style) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            char32_t codePoint = 0;
            const auto length = utf8SequenceLength(text, at, codePoint);
            if (length == 0) {
                // Only this one byte is consumed, so a broken sequence cannot swallow what
                // follows: E2 82 'a' comes out as \xe2\x82a.
                appendHexByte(out, "\\x", byte);
                ++at;
            } else {
                if (codePoint <= 0x9F) {
                    appendHexByte(out, "\\u00", static_cast<unsigned char>(codePoint));
                } else {
                    out.append(text.substr(at, length));
                }
                at += length;
            }
            continue;
        }
        // Must come before the switch, which would escape these characters whatever the style.
        if (keptAsItIs(byte, style)) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        switch (byte) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    appendHexByte(out, "\\x", byte);
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++at;
    }
    return out;
}

}  // namespace

std::string escapeForTerminal(std::string_view text) { return escape(text, Style::Everything); }

std::string escapeControlsForTerminal(std::string_view text) { return escape(text, Style::ControlsOnly); }

std::string escapeNameForTerminal(std::string_view text) { return escape(text, Style::Name); }

std::string quotedForTerminal(std::string_view text) { return '"' + escapeForTerminal(text) + '"'; }

}  // namespace ovicraft::text
