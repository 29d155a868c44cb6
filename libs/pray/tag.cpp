/*
 * Builds tags from plain names and values and sorts mixed tags by kind, giving copies in their
 * original order.
 */
#include "pray/tag.hpp"

namespace ovicraft::pray {

const TagBase& tagBase(const Tag& tag) {
    // Returns a reference into `tag`, so it must not be kept longer than the tag.
    return std::visit([](const auto& t) -> const TagBase& { return t; }, tag);
}

StringTag makeStringTag(std::string name, std::string value) {
    StringTag tag;
    tag.tagRange = TextValue(std::move(name));
    // Copies the value, and has to come before the move below, which would leave nothing certain
    // to copy.
    tag.valueRange = TextValue(value);
    tag.value = std::move(value);
    return tag;
}

IntTag makeIntTag(std::string name, std::int32_t value) {
    IntTag tag;
    tag.tagRange = TextValue(std::move(name));
    tag.valueRange = TextValue(value);
    tag.value = value;
    return tag;
}

std::vector<StringTag> stringTagsOf(const std::vector<Tag>& tags) {
    std::vector<StringTag> out;
    for (const auto& tag : tags) {
        // get_if gives null for a tag of the other kind, which is passed over without an
        // exception.
        if (const auto* s = std::get_if<StringTag>(&tag)) out.push_back(*s);
    }
    return out;
}

std::vector<IntTag> intTagsOf(const std::vector<Tag>& tags) {
    std::vector<IntTag> out;
    for (const auto& tag : tags) {
        if (const auto* i = std::get_if<IntTag>(&tag)) out.push_back(*i);
    }
    return out;
}

}  // namespace ovicraft::pray
