#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "pray/block_with_tags.hpp"
#include "pray/ordered_set.hpp"
#include "pray/tag.hpp"

namespace ovicraft::pray {

class PrayDataBuilder;

// Builds one tag block and its dependency bookkeeping: every attached file is announced
// by a "Dependency {n}" / "Dependency Category {n}" pair behind a "Dependency Count".
class BlockWithTagsBuilder {
public:
    // Receives the finished block and the names of the files it brings along.
    using Owner = std::function<PrayDataBuilder&(std::shared_ptr<const BlockWithTags> block,
                                                 std::vector<std::string> fileNames)>;

    // Throws PrayException unless the block type is four characters long.
    BlockWithTagsBuilder(std::string blockTag, std::string blockName, Owner owner);

    // A tag of the same name and kind is replaced where it stands.
    BlockWithTagsBuilder& withStringTag(const std::string& name, std::string value);
    BlockWithTagsBuilder& withIntTag(const std::string& name, std::int32_t value);

    BlockWithTagsBuilder& withAttachment(const std::string& path);
    BlockWithTagsBuilder& withAttachments(std::span<const std::string> paths);
    BlockWithTagsBuilder& withInlineFile(const std::string& path);
    BlockWithTagsBuilder& withInlineFiles(std::span<const std::string> paths);
    BlockWithTagsBuilder& withDependency(const std::string& path);
    BlockWithTagsBuilder& withDependency(std::span<const std::string> paths);

    // Adds the count and dependency tags, makes the block and hands it to the owner.
    // Throws PrayException for a dependency whose category cannot be told; the tags
    // stored before that stay stored.
    PrayDataBuilder& build();

private:
    template <class T>
    struct OrderedTags {
        std::vector<T> items;
        std::unordered_map<std::string, std::size_t> index;
        void put(T tag);
    };

    std::string blockTag_;
    std::string blockName_;
    Owner owner_;
    OrderedNameSet dependencies_;
    OrderedNameSet inlineNames_;
    OrderedNameSet attachments_;
    OrderedTags<StringTag> stringTags_;
    OrderedTags<IntTag> intTags_;
};

}  // namespace ovicraft::pray
