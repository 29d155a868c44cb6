#pragma once

#include <memory>
#include <vector>

#include "pray/pray_block.hpp"
#include "pray/tag.hpp"
#include "pray/tag_source.hpp"

namespace ovicraft::pray {

// A block whose data is a list of named integer and string tags.
class BlockWithTags : public PrayBlock {
public:
    // The source's tags. When the source fails, a safe block answers no tags; an unsafe
    // one lets the failure through. A cancellation always goes through.
    std::vector<Tag> tags() const;
    // The same without copying a fixed list.
    std::shared_ptr<const std::vector<Tag>> sharedTags() const;
    std::vector<StringTag> stringTags() const;
    std::vector<IntTag> intTags() const;

    virtual std::shared_ptr<const BlockWithTags> copyWithTags(std::vector<Tag> tags) const = 0;

    // The tag-block layout: header, then integer and string tags by name.
    void write(const std::stop_token& stop, const AttachmentSource& attachments, bytes::ByteStreamWriterEx& writer,
               std::optional<int> compressionLevel) const override;

    bool safe = true;
    bool unescape = false;
    TagSource tagSource;

protected:
    BlockWithTags(std::int32_t line, TextValue tag, TextValue name, bool isSafe, bool unescapeValues,
                  TagSource source)
        : PrayBlock(line, std::move(tag), std::move(name)),
          safe(isSafe),
          unescape(unescapeValues),
          tagSource(std::move(source)) {}
    BlockWithTags(const BlockWithTags&) = default;
    BlockWithTags& operator=(const BlockWithTags&) = default;
};

// The block kind the builder makes; any four-character block type.
class GeneralBlockWithTags final : public BlockWithTags {
public:
    GeneralBlockWithTags(std::int32_t line, TextValue tag, TextValue name, bool isSafe, bool unescapeValues,
                         TagSource source)
        : BlockWithTags(line, std::move(tag), std::move(name), isSafe, unescapeValues, std::move(source)) {}

    std::shared_ptr<const BlockWithTags> copyWithTags(std::vector<Tag> tags) const override;
    bool equals(const PrayBlock& other) const override;
};

}  // namespace ovicraft::pray
