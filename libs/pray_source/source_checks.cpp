/*
 * Checks tokens and text against what a PRAY file can store, and words the faults it finds. The
 * fault functions return a message without a place, or nothing when the value passes, so that a
 * caller can put the source, line and column before it. An integer is checked in two steps:
 * isInteger settles the spelling, then integerValue the range.
 */
#include "pray_source/source_checks.hpp"

#include <charconv>
#include <limits>

#include "bytes/windows_1252.hpp"
#include "pray/pray_layout.hpp"
#include "text/hex_text.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::pray_source {

std::string describe(const SourceToken& token, const std::string& end) {
    using Kind = SourceToken::Kind;
    switch (token.kind) {
        case Kind::String: return "the string \"" + text::escapeForTerminal(token.text) + "\"";
        case Kind::Word: return "'" + token.text + "'";
        case Kind::At: return "'@'";
        case Kind::Equals: return "'='";
        case Kind::End: return end;
    }
    return "";
}

bool isInteger(const std::string& word) {
    const std::size_t digits = !word.empty() && word[0] == '-' ? 1 : 0;
    // A '-' alone is refused, because the word must be longer than its sign; "4-2" and "1.5" fail
    // on the character that is no digit.
    return word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos;
}

std::optional<std::int32_t> integerValue(const std::string& word) {
    std::int64_t value = 0;
    const auto* first = word.data();
    const auto* last = first + word.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // A word too long even for 64 bits comes back from from_chars as an error, so it is refused
    // like 2147483648, which parses but exceeds the limit.
    if (error != std::errc() || end != last || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string integerRangeFault(const std::string& word) {
    return "the integer " + word + " is outside the range of a tag's value (-2147483648 to 2147483647)";
}

std::optional<std::string> windows1252Fault(std::string_view text, const std::string& what) {
    if (const auto outside = bytes::firstCharacterWithoutWindowsCP1252Byte(text)) {
        return what + " holds " + text::codePointName(*outside) + ", which a PRAY file (Windows-1252) cannot hold";
    }
    return std::nullopt;
}

std::optional<std::string> blockNameFault(std::string_view name) {
    if (auto fault = windows1252Fault(name, "the block name")) return fault;
    // The length is counted in encoded bytes, not UTF-8 ones: "é" takes two bytes in UTF-8 but one
    // here. The check above comes first, so that only names with an encoding get this far.
    if (bytes::encodeWindowsCP1252(name).size() > pray::MAX_BLOCK_NAME_LENGTH) {
        return "the block name is longer than the " + std::to_string(pray::MAX_BLOCK_NAME_LENGTH) +
               " bytes a PRAY block name can hold (the name field keeps a NUL after it)";
    }
    return std::nullopt;
}

}  // namespace ovicraft::pray_source
