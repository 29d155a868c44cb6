#pragma once

#include <string_view>

namespace ovicraft::pray {

enum class LanguageForm {
    REGION_OPTIONAL,  // "en" or "en-GB"
    REGION_REQUIRED,  // "en-GB" only
};

// Two ASCII letters, then, as the form asks, a hyphen and two more.
bool isLanguageCode(std::string_view text, LanguageForm form);

}  // namespace ovicraft::pray
