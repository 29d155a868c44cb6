/*
 * Small text helpers that return new strings and leave their input alone.
 */
#include "paths/string_util.hpp"

#include <algorithm>
#include <cctype>

namespace ovicraft::paths {

bool isBlank(std::string_view text) {
    // Empty text counts as blank. The unsigned parameter matters because std::isspace must not be
    // given a negative value.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string ensureEndsWith(std::string_view text, std::string_view suffix) {
    std::string result(text);
    if (!text.ends_with(suffix)) result += suffix;
    return result;
}

std::string ensureEndsWith(std::string_view text, char suffix) {
    return ensureEndsWith(text, std::string_view(&suffix, 1));
}

std::string ensureNotEndsWith(std::string_view text, std::string_view suffix) {
    if (text.empty() || text == suffix) return {};
    // Takes off one suffix at most, so "a//" without "/" is "a/".
    if (text.ends_with(suffix)) return std::string(text.substr(0, text.size() - suffix.size()));
    return std::string(text);
}

std::optional<std::string> nullIfEmpty(const std::optional<std::string>& text) {
    // Text of only whitespace is treated as empty too, while other text comes back untrimmed.
    if (!text || isBlank(*text)) return std::nullopt;
    return text;
}

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace ovicraft::paths
