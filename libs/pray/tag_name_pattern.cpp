/*
 * Recognises tag names built from fixed words and handles the numbers that follow them as text.
 * Both matchers run afterWords first: matchesWords then demands that nothing is left,
 * numberAfterWords that whitespace and digits are. The digits come back as a view into the
 * caller's name, so they last no longer than its characters. Their count is not limited here;
 * toInt32 is the step that refuses a value too large for 32 bits.
 */
#include "pray/tag_name_pattern.hpp"

#include <charconv>

namespace ovicraft::pray {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Folds ASCII letters only; the bytes of a multi-byte UTF-8 character pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b, LetterCase letterCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (letterCase == LetterCase::EXACT ? a[k] != b[k] : lower(a[k]) != lower(b[k])) return false;
    }
    return true;
}

// Consumes the words (with whitespace runs between them) from the front of the name;
// answers what is left, or absent when the words are not there.
std::optional<std::string_view> afterWords(std::string_view name, std::initializer_list<std::string_view> words,
                                           LetterCase letterCase) {
    bool first = true;
    for (const auto word : words) {
        // Whitespace is demanded between words but not skipped before the first, so
        // "DependencyCategory 1" and " Script 1" both fail.
        if (!first) {
            std::size_t spaces = 0;
            while (spaces < name.size() && isSpace(name[spaces])) ++spaces;
            if (spaces == 0) return std::nullopt;
            name.remove_prefix(spaces);
        }
        first = false;
        if (name.size() < word.size() || !sameText(name.substr(0, word.size()), word, letterCase)) return std::nullopt;
        name.remove_prefix(word.size());
    }
    return name;
}

}  // namespace

bool matchesWords(std::string_view name, std::initializer_list<std::string_view> words, LetterCase letterCase) {
    const auto rest = afterWords(name, words, letterCase);
    return rest && rest->empty();
}

std::optional<std::string_view> numberAfterWords(std::string_view name, std::initializer_list<std::string_view> words,
                                                 LetterCase letterCase) {
    auto rest = afterWords(name, words, letterCase);
    if (!rest) return std::nullopt;
    std::size_t spaces = 0;
    while (spaces < rest->size() && isSpace((*rest)[spaces])) ++spaces;
    // Refuses "Script1" for its missing space and "Script " for its missing digits.
    if (spaces == 0 || spaces == rest->size()) return std::nullopt;
    const auto digits = rest->substr(spaces);
    // One other character refuses the name. This keeps "Dependency Category 1" from passing as a
    // "Dependency" number, since what follows the space starts with 'C'.
    for (const char c : digits) {
        if (!isDigit(c)) return std::nullopt;
    }
    return digits;
}

std::string normalizedNumber(std::string_view digits) {
    // "007" becomes "7"; "000" has no other digit to start from and becomes "0".
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

int compareNumbers(std::string_view a, std::string_view b) {
    // Without leading zeros the longer number is the larger, and at equal length text order is
    // numeric order. With them, "09" would count as above "9".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool numberAbove(std::string_view normalized, std::int64_t limit) {
    // The digits carry no sign, so they exceed a negative limit, whose '-' would spoil the text
    // comparison.
    if (limit < 0) return true;
    return compareNumbers(normalized, std::to_string(limit)) > 0;
}

std::optional<std::int32_t> toInt32(std::string_view digits) {
    std::int32_t value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value);
    // Refuses 2147483648 as out of range, an empty text, and text with characters after the
    // number.
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

bool isScriptTagName(std::string_view name) { return scriptNumber(name).has_value(); }

bool isRemoveScriptTagName(std::string_view name) { return matchesWords(name, {"Remove", "Script"}, LetterCase::IGNORE); }

std::optional<std::string_view> scriptNumber(std::string_view name) {
    return numberAfterWords(name, {"Script"}, LetterCase::IGNORE);
}

std::optional<std::string_view> dependencyNumber(std::string_view name) {
    return numberAfterWords(name, {"Dependency"}, LetterCase::IGNORE);
}

std::optional<std::string_view> dependencyCategoryNumber(std::string_view name) {
    return numberAfterWords(name, {"Dependency", "Category"}, LetterCase::IGNORE);
}

}  // namespace ovicraft::pray
