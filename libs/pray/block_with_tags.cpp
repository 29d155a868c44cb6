/*
 * Reads a block's tags through its tag source and writes them as a tag block. The list accessors
 * and write all go through sharedTags, so the safe flag decides for each of them whether a failing
 * source means no tags or an exception.
 */
#include "pray/block_with_tags.hpp"

#include <exception>

#include "errors/exception.hpp"
#include "pray/pray_block_writer.hpp"

namespace ovicraft::pray {

std::vector<Tag> BlockWithTags::tags() const { return *sharedTags(); }

std::shared_ptr<const std::vector<Tag>> BlockWithTags::sharedTags() const {
    try {
        return tagSource.get();
    } catch (const CancelledException&) {
        throw;
    } catch (const std::exception&) {
        if (safe) return std::make_shared<const std::vector<Tag>>();
        throw;
    }
}

std::vector<StringTag> BlockWithTags::stringTags() const { return stringTagsOf(tags()); }

std::vector<IntTag> BlockWithTags::intTags() const { return intTagsOf(tags()); }

void BlockWithTags::write(const std::stop_token& /*stop*/, const AttachmentSource& /*attachments*/,
                          bytes::ByteStreamWriterEx& writer, std::optional<int> compressionLevel) const {
    writeTagBlock(writer, blockTag.text, blockName.text, *sharedTags(), unescape, compressionLevel);
}

std::shared_ptr<const BlockWithTags> GeneralBlockWithTags::copyWithTags(std::vector<Tag> tags) const {
    // Line, type, name and both flags carry over; the tag source alone is replaced, leaving this
    // block untouched.
    auto copy = std::make_shared<GeneralBlockWithTags>(*this);
    copy->tagSource = TagSource::fixed(std::move(tags));
    return copy;
}

bool GeneralBlockWithTags::equals(const PrayBlock& other) const {
    const auto* that = dynamic_cast<const GeneralBlockWithTags*>(&other);
    return that != nullptr && startLine == that->startLine && blockTag == that->blockTag &&
           blockName == that->blockName && safe == that->safe && unescape == that->unescape &&
           tagSource == that->tagSource;
}

}  // namespace ovicraft::pray
