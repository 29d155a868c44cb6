/*
 * Turns PRAY bytes into blocks and tags, checking lengths against what is left before using them.
 * PrayBlockReader walks a source header by header; readStoredPrayBlocks runs it over a file in
 * memory and gives each block a view of its data, which readPrayBlock copies or inflates and, for
 * tag types, parses. One count of inflated bytes runs through all blocks of a readPrayFile call.
 * The streaming functions share streamBlockData and deliver the data in pieces instead. readStored
 * and streamData work on the block next() answered last, so next() has to come first.
 */
#include "pray/pray_file_reader.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/compressor.hpp"
#include "bytes/io_exception.hpp"
#include "bytes/windows_1252.hpp"
#include "pray/pray_exception.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::pray {

namespace {

using bytes::ByteStreamReaderEx;

// The smallest tag: a name length, no name, and a value or a value length.
constexpr std::uint64_t MIN_TAG_SIZE = 8;

std::uint64_t remaining(const ByteStreamReaderEx& reader) {
    return reader.size() - static_cast<std::uint64_t>(reader.position());
}

std::uint32_t readField(ByteStreamReaderEx& reader, const std::string& what) {
    // Checked before the read so that data cut short gives a PrayException with the field's name
    // in it.
    if (!reader.hasBytes(4)) throw PrayException("the tag data ends inside " + what);
    return reader.uInt32();
}

std::string readText(ByteStreamReaderEx& reader, std::uint32_t length, const std::string& what, TagText text) {
    if (!reader.hasBytes(length)) {
        throw PrayException(what + " of " + std::to_string(length) + " bytes runs past the end of the tag data (" +
                            std::to_string(remaining(reader)) + " bytes left)");
    }
    if (text == TagText::Exact) return bytes::decodeWindowsCP1252Exactly(reader.bytesView(length));
    return reader.string(length);
}

std::uint32_t readTagCount(ByteStreamReaderEx& reader, const std::string& kind) {
    const auto count = readField(reader, "the " + kind + " tag count");
    // Bounds the count before parseTagBlockData reserves memory for it. With 80 bytes left, a
    // count of 10 passes and a count of 11 fails, so a huge count in a tiny block claims nothing.
    if (count > remaining(reader) / MIN_TAG_SIZE) {
        throw PrayException(kind + " tag count " + std::to_string(count) + " cannot fit in the " +
                            std::to_string(remaining(reader)) + " bytes left of the tag data");
    }
    return count;
}

bytes::ByteSpan nameBytes(bytes::ByteSpan field) {
    // The name ends at the first NUL and the bytes after it are ignored. Without a NUL, find gives
    // the end and the whole field is the name.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return field.first(static_cast<std::size_t>(end - field.begin()));
}

// Names from the file go into messages that end up on terminals.
std::string describe(const StoredPrayBlock& block) {
    return "Block " + std::to_string(block.number) + " (" + text::escapeForTerminal(block.type) + ' ' +
           text::quotedForTerminal(block.name) + ")";
}

void checkStoredLengths(const StoredPrayBlock& block) {
    // Uncompressed data is handed on as it lies, so its two lengths have to agree: 100 stored and
    // 120 uncompressed fails here, while a compressed block may well have those lengths.
    if (!block.compressed() && block.storedLength != block.uncompressedLength) {
        throw PrayException(describe(block) + ": stored length " + std::to_string(block.storedLength) +
                            " and uncompressed length " + std::to_string(block.uncompressedLength) +
                            " differ, but the block is not compressed");
    }
}

// Must be called from inside a catch block, as both callers do: current_exception() picks up the
// failure being handled and keeps it as the cause.
PrayException inflateFailure(const StoredPrayBlock& block, const IOException& failure) {
    return PrayException(describe(block) + ": compressed data does not inflate to its uncompressed length " +
                             std::to_string(block.uncompressedLength) + " (" + failure.what() + ")",
                         std::current_exception());
}

void checkInflatedLength(const StoredPrayBlock& block, std::uint64_t inflated) {
    // Catches data of the wrong size that came back from inflating without an exception.
    if (inflated != block.uncompressedLength) {
        throw PrayException(describe(block) + ": compressed data inflates to " + std::to_string(inflated) +
                            " bytes, not to its uncompressed length " + std::to_string(block.uncompressedLength));
    }
}

bytes::Bytes blockData(const StoredPrayBlock& block, std::uint64_t& inflatedSoFar) {
    checkStoredLengths(block);
    // Copied as it is and not added to inflatedSoFar, since its size is already bounded by the
    // file's own.
    if (!block.compressed()) return bytes::Bytes(block.stored.begin(), block.stored.end());
    // Tested before inflating, on the length the header states. With 200 MiB inflated so far, 56
    // MiB of the 256 MiB are left, so a block of 60 MiB fails. The subtraction cannot wrap as long
    // as the count starts at 0 and grows only below.
    if (block.uncompressedLength > MAX_INFLATED_SIZE - inflatedSoFar) {
        throw PrayException(describe(block) + ": inflating its " + std::to_string(block.uncompressedLength) +
                            " bytes would take the data inflated from this file past the limit of " +
                            std::to_string(MAX_INFLATED_SIZE) + " bytes");
    }
    bytes::Bytes data;
    try {
        data = bytes::Compressor::decompressThrowing(block.stored, block.uncompressedLength);
    } catch (const IOException& failure) {
        throw inflateFailure(block, failure);
    }
    checkInflatedLength(block, data.size());
    // Reached only when the size equals the length tested above, so the total stays within the
    // limit for the next block.
    inflatedSoFar += data.size();
    return data;
}

// Hands the block's data to `sink`, its stored bytes read from `stored` (placed at their start)
// a piece at a time, so that neither they nor the inflated data are ever held whole.
void streamBlockData(const StoredPrayBlock& block, bytes::ByteSource& stored,
                     const std::function<void(bytes::ByteSpan)>& sink) {
    checkStoredLengths(block);
    std::uint64_t left = block.storedLength;
    // No larger than the block itself, so a block of 10 bytes gets a buffer of at most 10 and an
    // empty block an empty one.
    bytes::Bytes buffer(static_cast<std::size_t>(std::min<std::uint64_t>(left, bytes::Compressor::INFLATE_PIECE_SIZE)));
    // Each call overwrites the buffer, so a piece is good only until the next call. With a buffer
    // of 4 bytes and 10 bytes stored, the pieces are 4, 4 and 2 bytes long, and empty from then
    // on.
    const auto nextPiece = [&]() {
        const auto piece = std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size())));
        stored.read(piece);
        left -= piece.size();
        return bytes::ByteSpan(piece);
    };
    if (!block.compressed()) {
        while (left > 0) sink(nextPiece());
        return;
    }
    std::uint64_t inflated = 0;
    try {
        inflated = bytes::Compressor::decompressStreaming(nextPiece, sink, block.uncompressedLength);
    } catch (const IOException& failure) {
        throw inflateFailure(block, failure);
    }
    // The sink has already been given the inflated pieces when this throws, so what it gathered
    // counts only if the call returns normally.
    checkInflatedLength(block, inflated);
}

}  // namespace

// The data is a count of integer tags, those tags, a count of string tags and those tags, with
// nothing after them. An integer tag with a 3-byte name takes 4 + 3 + 4 = 11 bytes, so data
// holding just that tag is 4 + 11 + 4 = 19 bytes long. Data without tags still needs its two zero
// counts; empty data fails at the first.
PrayFileTags parseTagBlockData(bytes::ByteSpan data, TagText text) {
    auto reader = ByteStreamReaderEx::view(data);
    PrayFileTags tags;
    const auto intCount = readTagCount(reader, "integer");
    tags.intTags.reserve(intCount);
    for (std::uint32_t k = 1; k <= intCount; ++k) {
        const auto what = "integer tag " + std::to_string(k);
        PrayFileIntTag tag;
        tag.name = readText(reader, readField(reader, what), "the name of " + what, text);
        // readField would give an unsigned number, but the value is signed, so the length check is
        // made here and the value read as int32.
        if (!reader.hasBytes(4)) throw PrayException("the tag data ends inside the value of " + what);
        tag.value = reader.int32();
        tags.intTags.push_back(std::move(tag));
    }
    const auto stringCount = readTagCount(reader, "string");
    tags.stringTags.reserve(stringCount);
    for (std::uint32_t k = 1; k <= stringCount; ++k) {
        const auto what = "string tag " + std::to_string(k);
        PrayFileStringTag tag;
        tag.name = readText(reader, readField(reader, what), "the name of " + what, text);
        tag.value =
            readText(reader, readField(reader, "the value length of " + what), "the value of " + what, text);
        tags.stringTags.push_back(std::move(tag));
    }
    // Leftover bytes mean that the counts and the data disagree. The writer also relies on this
    // strictness when it tests whether an attached file really is tag data.
    if (remaining(reader) != 0) {
        throw PrayException(std::to_string(remaining(reader)) + " bytes follow the last tag");
    }
    return tags;
}

PrayBlockReader::PrayBlockReader(bytes::ByteSource& file) : file_(file) {
    std::array<std::uint8_t, PRAY_MAGIC.size()> magic{};
    // A file shorter than the magic is not read at all. The array then keeps its zeros, the
    // comparison fails, and the file gets the same message as one with wrong first bytes.
    if (file_.remaining() >= magic.size()) file_.read(magic);
    // A plain byte comparison: clang 14 at -O1 with the sanitizers' coverage miscompiled the
    // projected ranges::equal this once was (it answered false for "PRAY").
    if (std::memcmp(magic.data(), PRAY_MAGIC.data(), magic.size()) != 0) {
        throw PrayException("Not a PRAY file: it does not begin with \"PRAY\"");
    }
    // Together with the default current_ (number 0, stored length 0) this makes the magic act as a
    // block without data, so the first next() needs no special case and numbers its block 1.
    dataStart_ = file_.position();
}

void PrayBlockReader::moveToData(std::uint64_t offset) {
    // Seeks only when the source is somewhere else, so reading blocks straight through needs no
    // seeks, while a second read of the same block goes back to its start.
    if (file_.position() != dataStart_ + offset) file_.seek(dataStart_ + offset);
}

std::optional<StoredPrayBlock> PrayBlockReader::next() {
    // Works however much of the block's data was read, and cannot lead past the end, because the
    // stored length was checked when its header was read.
    moveToData(current_.storedLength);
    // Ending exactly on a block boundary is the normal end of the file. Between 1 and 143 bytes
    // left is a header cut short, which fails below.
    if (file_.remaining() == 0) return std::nullopt;
    StoredPrayBlock block;
    block.number = current_.number + 1;
    if (file_.remaining() < BLOCK_HEADER_SIZE) {
        throw PrayException("Block " + std::to_string(block.number) + " at offset " +
                            std::to_string(file_.position()) + " is cut short: its header needs " +
                            std::to_string(BLOCK_HEADER_SIZE) + " bytes, " + std::to_string(file_.remaining()) +
                            " are left");
    }
    std::array<std::uint8_t, BLOCK_HEADER_SIZE> header{};
    file_.read(header);
    auto reader = ByteStreamReaderEx::view(header);
    // Type and name are views into the local header array, so they are decoded into strings before
    // it goes away. The type keeps all 4 bytes; only the name is cut at a NUL.
    const auto type = reader.bytesView(BLOCK_TYPE_SIZE);
    const auto name = nameBytes(reader.bytesView(BLOCK_NAME_FIELD_SIZE));
    block.type = bytes::decodeToWindowsCP1252(type);
    block.name = bytes::decodeToWindowsCP1252(name);
    block.exactType = bytes::decodeWindowsCP1252Exactly(type);
    block.exactName = bytes::decodeWindowsCP1252Exactly(name);
    block.storedLength = reader.uInt32();
    block.uncompressedLength = reader.uInt32();
    block.flags = reader.uInt32();
    // Compared with what follows the header. In a 200-byte file whose first header starts at 4,
    // the data starts at 148, leaving 52 bytes: a stored length of 53 fails.
    if (block.storedLength > file_.remaining()) {
        throw PrayException(describe(block) + ": its stored length " + std::to_string(block.storedLength) +
                            " runs past the end of the file (" + std::to_string(file_.remaining()) +
                            " bytes left)");
    }
    // Set only after every check has passed, so a header that throws leaves the reader on the
    // block before it.
    current_ = block;
    dataStart_ = file_.position();
    return block;
}

bytes::Bytes PrayBlockReader::readStored() {
    // The bytes come back as they are stored: a compressed block is still compressed and has to be
    // inflated by the caller.
    moveToData(0);
    try {
        bytes::Bytes data(current_.storedLength);
        file_.read(data);
        // The length fits the file but may still be too much for memory, as it can come close to 4
        // GiB; the handler turns that into an error naming the block.
        return data;
    } catch (const std::bad_alloc&) {
        throw PrayException(describe(current_) + ": not enough memory to read its " +
                            std::to_string(current_.storedLength) + " bytes");
    }
}

void PrayBlockReader::streamData(const std::function<void(bytes::ByteSpan)>& sink) {
    // Starts over from the first stored byte on each call. Where the source ends up does not
    // matter, since next() finds its own place.
    moveToData(0);
    streamBlockData(current_, file_, sink);
}

std::vector<StoredPrayBlock> readStoredPrayBlocks(bytes::ByteSpan file) {
    bytes::ByteSpanSource source(file);
    PrayBlockReader reader(source);
    std::vector<StoredPrayBlock> out;
    while (auto block = reader.next()) {
        // next() leaves the source at the start of the data and has checked the length, so this
        // view covers exactly the block's stored bytes.
        block->stored = source.take(block->storedLength);
        out.push_back(std::move(*block));
    }
    return out;
}

// Failures from blockData already name the block. Those from the tag parser know only the tag, so
// the block is put in front of them. Running out of memory while copying, inflating or parsing
// passes the inner handler and is reported by the outer one.
PrayFileBlock readPrayBlock(const StoredPrayBlock& stored, std::uint64_t& inflatedSoFar) {
    try {
        PrayFileBlock block{.type = stored.type,
                            .name = stored.name,
                            .storedLength = stored.storedLength,
                            .uncompressedLength = stored.uncompressedLength,
                            .flags = stored.flags,
                            .data = blockData(stored, inflatedSoFar)};
        if (holdsTags(block.type)) {
            try {
                block.tags = parseTagBlockData(block.data);
            } catch (const PrayException& failure) {
                throw PrayException(describe(stored) + ": " + failure.what());
            }
        }
        return block;
    } catch (const std::bad_alloc&) {
        throw PrayException(describe(stored) + ": not enough memory to read its " +
                            std::to_string(stored.uncompressedLength) + " bytes");
    }
}

void streamPrayBlockData(const StoredPrayBlock& block, const std::function<void(bytes::ByteSpan)>& sink) {
    bytes::ByteSpanSource stored(block.stored);
    streamBlockData(block, stored, sink);
}

PrayFile readPrayFile(bytes::ByteSpan file) {
    PrayFile out;
    std::uint64_t inflated = 0;
    // The list is complete before the loop starts, so a broken header at the end of the file fails
    // before any block is inflated. Sharing `inflated` makes the limit hold for the file, not for
    // each block.
    for (const auto& block : readStoredPrayBlocks(file)) out.blocks.push_back(readPrayBlock(block, inflated));
    return out;
}

}  // namespace ovicraft::pray
