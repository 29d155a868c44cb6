#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bytes/byte_source.hpp"
#include "bytes/bytes.hpp"
#include "pray/pray_file.hpp"
#include "pray/pray_layout.hpp"

namespace ovicraft::pray {

// The most data one reading of a file may inflate from its compressed blocks, all blocks
// together: a small file of zlib streams must not claim memory without limit.
inline constexpr std::uint64_t MAX_INFLATED_SIZE = 256 * 1024 * 1024;

// One block as it lies in the file: its header and its stored (possibly compressed)
// data, a view into the file's bytes, which must outlive it (empty where PrayBlockReader
// leaves the data in its source).
struct StoredPrayBlock {
    std::size_t number = 0;  // from 1, in file order
    std::string type;
    std::string name;
    // The same, each byte as its own character (bytes::decodeWindowsCP1252Exactly), for a writer
    // that must give back the very bytes; `name` reads names that hold UTF-8 as UTF-8.
    std::string exactType;
    std::string exactName;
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

// Reads a PRAY file in order from its source, holding no more of it than one block header or
// one piece of a block's data, so that memory does not grow with the file. The magic is
// checked when the reader is made, each header by next(), exactly as readStoredPrayBlocks
// checks them (PrayException).
class PrayBlockReader {
public:
    explicit PrayBlockReader(bytes::ByteSource& file);

    // The next block, its data still in the source (`stored` left empty); nothing at the end
    // of the file. Whatever was not read of the block before is passed over.
    std::optional<StoredPrayBlock> next();
    // The stored data of the block next() answered last, read whole: for the small blocks
    // that hold tags. Its length was checked against what is left of the file.
    bytes::Bytes readStored();
    // As streamPrayBlockData, for the block next() answered last, its stored data read from
    // the source piece by piece.
    void streamData(const std::function<void(bytes::ByteSpan)>& sink);

private:
    // Moves the source to the start of the current block's data plus `offset`.
    void moveToData(std::uint64_t offset);

    bytes::ByteSource& file_;
    StoredPrayBlock current_;
    std::uint64_t dataStart_ = 0;
};

// How tag names and values are read: as readable text (UTF-8 in the data is kept as UTF-8), or
// each byte as its own character, so that writing them back gives the same bytes.
enum class TagText { Readable, Exact };

// The tags of one tag block's (uncompressed) data; PrayException when they do not fit.
PrayFileTags parseTagBlockData(bytes::ByteSpan data, TagText text = TagText::Readable);

}  // namespace ovicraft::pray
