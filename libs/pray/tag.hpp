#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "pray/text_value.hpp"

namespace ovicraft::pray {

// The fields every tag has: its positions, its name (`tagRange`) and its value as text.
struct TagBase {
    std::int32_t lineNumber = 0;
    std::int32_t originalLineNumber = 0;
    std::int32_t startIndex = 0;
    std::int32_t endIndex = 0;
    TextValue tagRange;
    TextValue valueRange;

    const std::string& tag() const { return tagRange.text; }

    bool operator==(const TagBase&) const = default;
};

struct StringTag : TagBase {
    std::string value;

    bool operator==(const StringTag&) const = default;
};

struct IntTag : TagBase {
    std::int32_t value = 0;

    bool operator==(const IntTag&) const = default;
};

using Tag = std::variant<StringTag, IntTag>;

const TagBase& tagBase(const Tag& tag);
inline const std::string& tagName(const Tag& tag) { return tagBase(tag).tag(); }
inline bool isStringTag(const Tag& tag) { return std::holds_alternative<StringTag>(tag); }
inline bool isIntTag(const Tag& tag) { return std::holds_alternative<IntTag>(tag); }

// Tags made in code: every position 0; an integer's value text is its decimal form.
StringTag makeStringTag(std::string name, std::string value);
IntTag makeIntTag(std::string name, std::int32_t value);

std::vector<StringTag> stringTagsOf(const std::vector<Tag>& tags);
std::vector<IntTag> intTagsOf(const std::vector<Tag>& tags);

}  // namespace ovicraft::pray
