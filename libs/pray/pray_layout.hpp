#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovicraft::pray {

// The fixed parts of the PRAY layout: the magic, then blocks of a 144-byte header
// (type, NUL-padded name, stored length, uncompressed length, flags) and their data.
inline constexpr std::string_view PRAY_MAGIC = "PRAY";
inline constexpr std::size_t BLOCK_TYPE_SIZE = 4;
inline constexpr std::size_t BLOCK_NAME_FIELD_SIZE = 128;
inline constexpr std::size_t BLOCK_HEADER_SIZE = BLOCK_TYPE_SIZE + BLOCK_NAME_FIELD_SIZE + 3 * 4;
// Other readers need a NUL inside the name field, so a name may be one byte shorter.
inline constexpr std::size_t MAX_BLOCK_NAME_LENGTH = BLOCK_NAME_FIELD_SIZE - 1;
inline constexpr std::uint32_t PRAY_BLOCK_COMPRESS_FLAG = 1;

// The block types known to hold tags: agents ("AGNT", "DSAG", "LIVE"), eggs ("EGGS"),
// exported creatures ("EXPC", "DSEX") and starter families ("SFAM", "DFAM"). Every
// other block (attached files, photos, genomes, types this program does not know) is
// opaque data.
bool holdsTags(std::string_view blockType);

}  // namespace ovicraft::pray
