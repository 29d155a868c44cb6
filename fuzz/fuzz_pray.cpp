// Reads arbitrary bytes as a PRAY file. The reader must either fail with a PrayException
// or give blocks whose data has its stated length; tags it read must write back into
// tag data that it reads again; streaming a block's data must hand over the same bytes.
#include <cstdint>
#include <cstdlib>

#include "bytes/compressor.hpp"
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
    const auto stored = readStoredPrayBlocks({data, size});
    check(stored.size() == file.blocks.size());
    for (std::size_t k = 0; k < stored.size(); ++k) {
        const auto& block = file.blocks[k];
        check(block.data.size() == block.uncompressedLength);
        check(block.tags.has_value() == holdsTags(block.type));
        check(block.compressed() || block.storedLength == block.uncompressedLength);
        if (block.tags) rewriteTags(*block.tags);

        ovicraft::bytes::Bytes streamed;
        streamPrayBlockData(stored[k], [&](ovicraft::bytes::ByteSpan piece) {
            check(piece.size() <= ovicraft::bytes::Compressor::INFLATE_PIECE_SIZE);
            streamed.insert(streamed.end(), piece.begin(), piece.end());
        });
        check(streamed == block.data);
    }
    return 0;
}
