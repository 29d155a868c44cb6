#pragma once

#include <cstdint>
#include <string>

namespace ovicraft::pray {

// A piece of text and where it stood in a source text. Values made in code carry 0 for
// every position.
struct TextValue {
    std::string text;
    std::int32_t lineNumber = 0;
    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;

    TextValue() = default;
    TextValue(std::string value, std::int32_t line = 0, std::int32_t start = 0, std::int32_t end = 0)
        : text(std::move(value)), lineNumber(line), startIndex(start), endIndex(end) {}
    TextValue(const char* value) : TextValue(std::string(value)) {}
    // The decimal form of the number.
    explicit TextValue(std::int32_t value, std::int32_t line = 0, std::int32_t start = 0, std::int32_t end = 0)
        : TextValue(std::to_string(value), line, start, end) {}

    const std::string& toString() const { return text; }

    bool operator==(const TextValue&) const = default;
};

}  // namespace ovicraft::pray
