/*
 * Collects tags, dependencies and file names through chained calls, then build turns them into one
 * tag block and hands it to the owner. Names are gathered in insertion-ordered sets, so numbering
 * follows the order of the calls and duplicates count once. The generated tags go into the same
 * tag lists as the caller's own.
 */
#include "pray/block_with_tags_builder.hpp"

#include "bytes/utf8.hpp"
#include "paths/path_util.hpp"
#include "pray/dependency_category.hpp"
#include "pray/pray_exception.hpp"

namespace ovicraft::pray {

namespace {

constexpr std::int32_t SCRIPT_COUNT = 0;  // the builder has no way to add scripts

std::int32_t countOf(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

template <class T>
void BlockWithTagsBuilder::OrderedTags<T>::put(T tag) {
    // The index remembers each name's position in items. Putting a, b and then a again finds
    // position 0 and overwrites it, so the order stays a, b.
    const auto [at, added] = index.try_emplace(tag.tag(), items.size());
    if (added) {
        items.push_back(std::move(tag));
    } else {
        items[at->second] = std::move(tag);
    }
}

BlockWithTagsBuilder::BlockWithTagsBuilder(std::string blockTag, std::string blockName, Owner owner)
    : blockTag_(std::move(blockTag)), blockName_(std::move(blockName)), owner_(std::move(owner)) {
    // Checks the member, since the parameter has already been moved from. The length is in UTF-16
    // units, not bytes.
    const auto length = bytes::utf16Length(blockTag_);
    if (length != 4) {
        throw PrayException("Block tag must be exactly four characters long; Found: " + blockTag_ + "; Length[" +
                            std::to_string(length) + "]");
    }
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withStringTag(const std::string& name, std::string value) {
    stringTags_.put(makeStringTag(name, std::move(value)));
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withIntTag(const std::string& name, std::int32_t value) {
    intTags_.put(makeIntTag(name, value));
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withAttachment(const std::string& path) {
    attachments_.add(path);
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withAttachments(std::span<const std::string> paths) {
    for (const auto& path : paths) attachments_.add(path);
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withInlineFile(const std::string& path) {
    inlineNames_.add(path);
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withInlineFiles(std::span<const std::string> paths) {
    for (const auto& path : paths) inlineNames_.add(path);
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withDependency(const std::string& path) {
    dependencies_.add(path);
    return *this;
}

BlockWithTagsBuilder& BlockWithTagsBuilder::withDependency(std::span<const std::string> paths) {
    for (const auto& path : paths) dependencies_.add(path);
    return *this;
}

PrayDataBuilder& BlockWithTagsBuilder::build() {
    // Replaces any "Script Count" the caller has set as an integer tag.
    withIntTag("Script Count", SCRIPT_COUNT);

    // Works on a copy so that building does not add attachments to the explicit dependencies.
    // Those come first: with dependency a.wav and attachments b.c16 and a.wav, the count is 2,
    // a.wav is number 1 and b.c16 number 2.
    OrderedNameSet dependencies = dependencies_;
    for (const auto& path : attachments_.items()) dependencies.add(path);
    withIntTag("Dependency Count", countOf(dependencies.items().size()));

    std::int32_t number = 0;
    for (const auto& path : dependencies.items()) {
        ++number;
        const auto category = bestDependencyCategoryForFile(path);
        if (!category) throw PrayException("Could not determine dependency category for <" + path + ">");
        // The tag holds just the file name, while duplicates were judged by full path, so equal
        // file names from two folders get two entries.
        withStringTag("Dependency " + std::to_string(number),
                      paths::PathUtil::getLastPathComponent(path).value_or(path));
        withIntTag("Dependency Category " + std::to_string(number), *category);
    }

    std::vector<Tag> tags;
    tags.reserve(stringTags_.items.size() + intTags_.items.size());
    for (const auto& tag : stringTags_.items) tags.emplace_back(tag);
    for (const auto& tag : intTags_.items) tags.emplace_back(tag);
    auto block = std::make_shared<const GeneralBlockWithTags>(0, TextValue(blockTag_), TextValue(blockName_), true,
                                                              false, TagSource::fixed(std::move(tags)));

    // Inline files come first, then attachments not already among them. Names given solely as
    // dependencies are announced in tags but not passed on as files.
    OrderedNameSet fileNames = inlineNames_;
    for (const auto& path : attachments_.items()) fileNames.add(path);
    return owner_(std::move(block), fileNames.items());
}

}  // namespace ovicraft::pray
