#pragma once

#include <memory>
#include <string_view>

#include "bytes/bytes.hpp"
#include "pray/pray_block_writer.hpp"
#include "pray/pray_file.hpp"

namespace ovicraft::pray {

// How a block of a built agent is stored. `Smaller` compresses the data and keeps the result
// only when it is smaller than the data, so that no block grows; the other two are what an
// author (or an unpacked agent) asks for.
enum class BlockStorage { Smaller, Compressed, Stored };

// The zlib level a built agent's blocks are compressed at (zlib's own default).
inline constexpr int AGENT_COMPRESSION_LEVEL = 6;

// The data of a tag block with every tag in the order given, integer tags first, a name given
// twice written twice: what a source lists is what the file holds. Names and values are UTF-8
// text that Windows-1252 holds (bytes::firstCharacterWithoutWindowsCP1252Byte).
bytes::Bytes tagDataInOrder(const PrayFileTags& tags);

// The data as `storage` asks. Throws PrayException for data too large for the 32-bit length
// fields; a compressor failure stores the data as it is, except where compression was asked
// for, which fails.
StoredBlockData storeBlockDataAs(std::shared_ptr<const bytes::Bytes> data, BlockStorage storage,
                                 std::string_view blockName);

// The 144-byte header of a block, then its stored data, handed to `sink`.
void writeBlockTo(const bytes::ByteSink& sink, std::string_view blockType, std::string_view blockName,
                  const StoredBlockData& data);

}  // namespace ovicraft::pray
