/*
 * Small text helpers that leave their input alone and give back a new value, working byte by byte
 * on ASCII rules without asking the locale.
 */
#include "text/string_util.hpp"

#include <algorithm>

namespace ovicraft::text {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool isBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isSpace); }

std::string trim(std::string_view text, std::string_view chars) {
    const auto first = text.find_first_not_of(chars);
    if (first == std::string_view::npos) return {};
    // A first kept character implies a last one, so no second check is needed: for " a b " they
    // are at 1 and 3, which gives a length of 3.
    return std::string(text.substr(first, text.find_last_not_of(chars) - first + 1));
}

std::string ensureEndsWith(std::string_view text, std::string_view suffix) {
    std::string result(text);
    if (!text.ends_with(suffix)) result += suffix;
    return result;
}

std::string ensureEndsWith(std::string_view text, char suffix) {
    // The view points at the parameter itself, which lives until the call returns.
    return ensureEndsWith(text, std::string_view(&suffix, 1));
}

std::string ensureNotEndsWith(std::string_view text, std::string_view suffix) {
    if (text.empty() || text == suffix) return {};
    // One suffix at most is removed, so "a.c16.c16" becomes "a.c16".
    if (text.ends_with(suffix)) return std::string(text.substr(0, text.size() - suffix.size()));
    return std::string(text);
}

std::optional<std::string> nullIfEmpty(const std::optional<std::string>& text) {
    // Blankness only decides whether the text is dropped; a text that is kept is not trimmed.
    if (!text || isBlank(*text)) return std::nullopt;
    return text;
}

char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    for (auto& c : result) c = toLowerAscii(c);
    return result;
}

}  // namespace ovicraft::text
