#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::pray {

enum class LetterCase { EXACT, IGNORE };

// True when the name is the words in order, separated by runs of whitespace, and
// nothing else ("Dependency  Count" matches {"Dependency", "Count"}).
bool matchesWords(std::string_view name, std::initializer_list<std::string_view> words, LetterCase letterCase);

// For a name made of the words, whitespace and a run of ASCII digits (as in
// "Dependency Category 12"), the digits; otherwise absent.
std::optional<std::string_view> numberAfterWords(std::string_view name, std::initializer_list<std::string_view> words,
                                                 LetterCase letterCase);

// The digits without leading zeros ("0" for zero), so that equal numbers compare equal
// however many digits they were written with.
std::string normalizedNumber(std::string_view digits);
// Compares two normalised numbers by value.
int compareNumbers(std::string_view a, std::string_view b);
bool numberAbove(std::string_view normalized, std::int64_t limit);
std::optional<std::int32_t> toInt32(std::string_view digits);

// The tag names the writer and the validator treat specially.
bool isScriptTagName(std::string_view name);         // Script 1, script  2 ...
bool isRemoveScriptTagName(std::string_view name);   // Remove Script
std::optional<std::string_view> scriptNumber(std::string_view name);
std::optional<std::string_view> dependencyNumber(std::string_view name);          // Dependency {n}
std::optional<std::string_view> dependencyCategoryNumber(std::string_view name);  // Dependency Category {n}

}  // namespace ovicraft::pray
