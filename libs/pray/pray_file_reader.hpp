#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "pray/pray_file.hpp"
#include "pray/pray_layout.hpp"

namespace ovicraft::pray {

// The most data one reading of a file may inflate from its compressed blocks, all blocks
// together: a small file of zlib streams must not claim memory without limit.
inline constexpr std::uint64_t MAX_INFLATED_SIZE = 256 * 1024 * 1024;

// One block as it lies in the file: its header and its stored (possibly compressed)
// data, a view into the file's bytes, which must outlive it.
struct StoredPrayBlock {
    std::size_t number = 0;  // from 1, in file order
    std::string type;
    std::string name;
    std::uint32_t storedLength = 0;
    std::uint32_t uncompressedLength = 0;
    std::uint32_t flags = 0;
    bytes::ByteSpan stored;

    bool compressed() const { return (flags & PRAY_BLOCK_COMPRESS_FLAG) != 0; }
};

// Reads a whole PRAY file. No length in the file is trusted: a block that runs past the
// end, compressed data that does not inflate to its stated length or past
// MAX_INFLATED_SIZE in all, or tags that do not fit their block fail with a
// PrayException naming the block. Only the block types that hold tags are read as tags.
PrayFile readPrayFile(bytes::ByteSpan file);

// Every block's header and stored data, inflating nothing: checks the magic, that each
// header is whole and that each block's data lies within the file (PrayException).
std::vector<StoredPrayBlock> readStoredPrayBlocks(bytes::ByteSpan file);

// One block's data, inflated when compressed, and its tags when its type holds them.
// `inflatedSoFar` counts what this reading of the file has inflated: a block that would
// take it past MAX_INFLATED_SIZE fails before anything is inflated.
PrayFileBlock readPrayBlock(const StoredPrayBlock& block, std::uint64_t& inflatedSoFar);

// Hands the block's data, inflated when compressed, to `sink` in pieces of at most
// bytes::Compressor::INFLATE_PIECE_SIZE bytes, never holding it whole. Fails with a
// PrayException naming the block when the data does not come to its uncompressed
// length, after handing over what it had.
void streamPrayBlockData(const StoredPrayBlock& block, const std::function<void(bytes::ByteSpan)>& sink);

// The tags of one tag block's (uncompressed) data; PrayException when they do not fit.
PrayFileTags parseTagBlockData(bytes::ByteSpan data);

}  // namespace ovicraft::pray
