// Reads arbitrary bytes as a PRAY file. The reader must either fail with a PrayException
// or give blocks whose data has its stated length; tags it read must write back into
// tag data that it reads again.
#include <cstdint>
#include <cstdlib>

#include "pray/pray_block_writer.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_file_reader.hpp"

using namespace ovicraft::pray;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void rewriteTags(const PrayFileTags& read) {
    std::vector<Tag> tags;
    for (const auto& tag : read.intTags) tags.emplace_back(makeIntTag(tag.name, tag.value));
    for (const auto& tag : read.stringTags) tags.emplace_back(makeStringTag(tag.name, tag.value));
    const auto again = parseTagBlockData(tagBlockData(tags, false));
    check(again.intTags.size() <= read.intTags.size());
    check(again.stringTags.size() <= read.stringTags.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PrayFile file;
    try {
        file = readPrayFile({data, size});
    } catch (const PrayException&) {
        return 0;
    }
    for (const auto& block : file.blocks) {
        check(block.data.size() == block.uncompressedLength);
        check(block.tags.has_value() != isDataBlockType(block.type));
        check(block.compressed() || block.storedLength == block.uncompressedLength);
        if (block.tags) rewriteTags(*block.tags);
    }
    return 0;
}
