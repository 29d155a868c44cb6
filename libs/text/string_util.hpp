#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::text {

// True for an empty or all-whitespace text.
bool isBlank(std::string_view text);

// The text itself when it already ends with the suffix, otherwise the text with it appended.
std::string ensureEndsWith(std::string_view text, std::string_view suffix);
std::string ensureEndsWith(std::string_view text, char suffix);

// Empty for an empty text or one equal to the suffix; one trailing suffix (compared with
// case) removed; otherwise the text itself.
std::string ensureNotEndsWith(std::string_view text, std::string_view suffix);

inline constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

// The text without the given characters (white space unless told) at either end.
std::string trim(std::string_view text, std::string_view chars = WHITE_SPACE);

// Absent for an absent, empty or all-whitespace text.
std::optional<std::string> nullIfEmpty(const std::optional<std::string>& text);

// A to Z become a to z; every other byte, UTF-8 included, is kept. Independent of the locale.
char toLowerAscii(char c);
std::string toLowerAscii(std::string_view text);

}  // namespace ovicraft::text
