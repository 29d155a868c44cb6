/*
 * Checks the shape of a language code, not whether the language exists; either letter case passes.
 */
#include "pray/language_format.hpp"

namespace ovicraft::pray {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isTwoLetters(std::string_view text) { return text.size() == 2 && isLetter(text[0]) && isLetter(text[1]); }

}  // namespace

bool isLanguageCode(std::string_view text, LanguageForm form) {
    // "en" passes with an optional region alone, while "en-GB" passes in both forms.
    if (text.size() == 2) return form == LanguageForm::REGION_OPTIONAL && isTwoLetters(text);
    return text.size() == 5 && isTwoLetters(text.substr(0, 2)) && text[2] == '-' && isTwoLetters(text.substr(3));
}

}  // namespace ovicraft::pray
