#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "pray/inline_file.hpp"
#include "pray/tag.hpp"
#include "pray/text_value.hpp"

namespace ovicraft::pray {

// What every validation error carries. A message beginning with "**WARN" marks a warning.
struct ValidationErrorBase {
    std::string message;
    std::int32_t lineNumber = 0;
    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;
    std::string fullFilePath;

    bool operator==(const ValidationErrorBase&) const = default;
};

struct InvalidLanguage : ValidationErrorBase {
    std::optional<std::string> language;

    bool operator==(const InvalidLanguage&) const = default;
};

struct BlockValidationError : ValidationErrorBase {
    TextValue blockTag;
    TextValue blockName;

    bool operator==(const BlockValidationError&) const = default;
};

// Positioned at the offending tag's name.
struct DuplicateTagError : BlockValidationError {
    Tag duplicateTag;

    bool operator==(const DuplicateTagError&) const = default;
};

struct DependencyError : BlockValidationError {
    bool operator==(const DependencyError&) const = default;
};

struct InlineFileError : ValidationErrorBase {
    InlineFile inlineFile;
    TextValue range;  // the name whose position the error reports

    bool operator==(const InlineFileError&) const = default;
};

struct DuplicateAgentNameError : ValidationErrorBase {
    std::string blockTag;
    std::string blockName;

    bool operator==(const DuplicateAgentNameError&) const = default;
};

using PrayValidationError = std::variant<InvalidLanguage, BlockValidationError, DuplicateTagError, DependencyError,
                                         InlineFileError, DuplicateAgentNameError>;

const ValidationErrorBase& errorBase(const PrayValidationError& error);
// The variant's name as it appears in reports, e.g. "InlineFileError".
std::string_view errorKindName(const PrayValidationError& error);
bool isWarning(const PrayValidationError& error);

}  // namespace ovicraft::pray
