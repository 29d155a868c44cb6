/*
 * Turns tags into block data, picks the stored form of a block and passes header and data to a
 * sink. Tag order and duplicates are kept as given, while compression and header layout are left
 * to the shared block writer functions.
 */
#include "pray/agent_block_writer.hpp"

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/compressor.hpp"
#include "bytes/windows_1252.hpp"
#include "pray/pray_exception.hpp"
#include "pray/pray_layout.hpp"

namespace ovicraft::pray {

namespace {

constexpr std::size_t TAG_DATA_GROWTH = 1000;

void writeText(bytes::ByteStreamWriterEx& writer, std::string_view text) {
    const auto encoded = bytes::encodeWindowsCP1252(text);
    // The length counts encoded bytes, not UTF-8 bytes: "é" takes two bytes in UTF-8 but is
    // written with length 1.
    writer.writeUInt32(static_cast<std::int64_t>(encoded.size()));
    writer.write(encoded);
}

}  // namespace

bytes::Bytes tagDataInOrder(const PrayFileTags& tags) {
    bytes::ByteStreamWriterEx writer(TAG_DATA_GROWTH, TAG_DATA_GROWTH);
    writer.writeUInt32(static_cast<std::int64_t>(tags.intTags.size()));
    for (const auto& tag : tags.intTags) {
        writeText(writer, tag.name);
        writer.writeUInt32(tag.value);
    }
    writer.writeUInt32(static_cast<std::int64_t>(tags.stringTags.size()));
    for (const auto& tag : tags.stringTags) {
        writeText(writer, tag.name);
        writeText(writer, tag.value);
    }
    return writer.bytes();
}

StoredBlockData storeBlockDataAs(std::shared_ptr<const bytes::Bytes> data, BlockStorage storage,
                                 std::string_view blockName) {
    if (storage == BlockStorage::Stored) return storeBlockData(std::move(data), std::nullopt, blockName);
    // The pointer is copied, not moved, because the size comparison and the fallback below still
    // need the data.
    auto compressed = storeBlockData(data, AGENT_COMPRESSION_LEVEL, blockName);
    if (storage == BlockStorage::Compressed) {
        // storeBlockData falls back to uncompressed data without throwing, so the flag is the way
        // to notice it here.
        if (compressed.flags != PRAY_BLOCK_COMPRESS_FLAG) {
            throw PrayException("Block \"" + std::string(blockName) + "\" could not be compressed");
        }
        return compressed;
    }
    // The comparison is strict: a compressed result of equal size is dropped for the plain data.
    if (compressed.flags == PRAY_BLOCK_COMPRESS_FLAG && compressed.bytes->size() < data->size()) return compressed;
    return storeBlockData(std::move(data), std::nullopt, blockName);
}

void writeBlockTo(const bytes::ByteSink& sink, std::string_view blockType, std::string_view blockName,
                  const StoredBlockData& data) {
    // Both fields are built before the sink is called, so a rejected type or name produces no
    // output.
    const auto typeField = blockTypeField(blockType);
    const auto nameField = blockNameField(blockName);
    bytes::ByteStreamWriterEx header(BLOCK_HEADER_SIZE, TAG_DATA_GROWTH);
    writeBlockHeader(header, typeField, nameField, data);
    sink(header.view());
    sink(*data.bytes);
}

}  // namespace ovicraft::pray
