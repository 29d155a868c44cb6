/*
 * Turns arbitrary names into distinct plain file names. claim cleans the wanted name, cuts it to
 * length, then numbers it until its lower-case form is new to the set. The order matters: cleaning
 * can lengthen a name, so the cut follows it, and numbering works on the finished base.
 */
#include "agent/unpack_names.hpp"

#include <array>

#include "bytes/utf8.hpp"
#include "text/string_util.hpp"

namespace ovicraft::agent {

namespace {

// Most file systems hold 255 bytes a name; room is left for " (NNN)".
constexpr std::size_t MAX_NAME_BYTES = 200;
constexpr std::string_view EMPTY_NAME = "block";

bool isUnsafe(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'/' || c == U'\\' || c == U'<' || c == U'>' || c == U':' ||
           c == U'"' || c == U'|' || c == U'?' || c == U'*';
}

// Looks at the part before the first dot, since Windows reserves a device name with any extension:
// "nul.tar.gz" gives "nul" and is reserved, "console.txt" gives "console" and is not.
bool isReservedOnWindows(std::string_view name) {
    const auto stem = text::toLowerAscii(std::string(name.substr(0, name.find('.'))));
    static constexpr std::array<std::string_view, 4> DEVICES{"con", "prn", "aux", "nul"};
    for (const auto device : DEVICES) {
        if (stem == device) return true;
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
}

std::string cleaned(std::string_view wanted) {
    const auto decoded = bytes::decodeUtf8({reinterpret_cast<const std::uint8_t*>(wanted.data()), wanted.size()});
    std::string name;
    for (const char32_t c : decoded.codePoints) {
        // Bytes that are not valid UTF-8 decode to the replacement character and so become '_'
        // too.
        if (isUnsafe(c) || c == bytes::REPLACEMENT_CHARACTER) {
            name += '_';
        } else {
            bytes::appendUtf8(name, c);
        }
    }
    // Windows drops trailing dots and spaces, which would make two names one.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // Reached by "", "." and "..", whose dots were all stripped above.
    if (name.empty()) return std::string(EMPTY_NAME);
    if (isReservedOnWindows(name)) name.insert(0, "_");
    return name;
}

// The name cut to `limit` bytes at a character's start, its extension (when short) kept.
std::string cut(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    const auto dot = name.rfind('.');
    const auto extension = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
    // For 300 letters and ".c16", end is 200 - 4 = 196. An extension counts as short up to 16
    // bytes with its dot, so it cannot use up the limit. The loop then steps back off UTF-8
    // continuation bytes, so that no character is split.
    auto end = limit - extension.size();
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end) + extension;
}

std::string numbered(const std::string& name, int number) {
    const auto dot = name.rfind('.');
    // A leading dot is not taken for an extension: ".hidden" becomes ".hidden (2)", not "
    // (2).hidden".
    const auto at = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, at) + " (" + std::to_string(number) + ")" + name.substr(at);
}

}  // namespace

std::string UnpackNames::claim(std::string_view wanted) {
    const auto base = cut(cleaned(wanted), MAX_NAME_BYTES);
    auto name = base;
    // Each try numbers the base again, so suffixes do not pile up: with "norn.c16" and "norn
    // (2).c16" taken, the next is "norn (3).c16".
    for (int number = 2; !taken_.insert(text::toLowerAscii(name)).second; ++number) name = numbered(base, number);
    return name;
}

}  // namespace ovicraft::agent
