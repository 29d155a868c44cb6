#include "pray/pray_file_reader.hpp"

#include <algorithm>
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
    if (!reader.hasBytes(4)) throw PrayException("the tag data ends inside " + what);
    return reader.uInt32();
}

std::string readText(ByteStreamReaderEx& reader, std::uint32_t length, const std::string& what) {
    if (!reader.hasBytes(length)) {
        throw PrayException(what + " of " + std::to_string(length) + " bytes runs past the end of the tag data (" +
                            std::to_string(remaining(reader)) + " bytes left)");
    }
    return reader.string(length);
}

std::uint32_t readTagCount(ByteStreamReaderEx& reader, const std::string& kind) {
    const auto count = readField(reader, "the " + kind + " tag count");
    if (count > remaining(reader) / MIN_TAG_SIZE) {
        throw PrayException(kind + " tag count " + std::to_string(count) + " cannot fit in the " +
                            std::to_string(remaining(reader)) + " bytes left of the tag data");
    }
    return count;
}

std::string blockName(bytes::ByteSpan field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return bytes::decodeToWindowsCP1252(field.first(static_cast<std::size_t>(end - field.begin())));
}

// Names from the file go into messages that end up on terminals.
std::string describe(const StoredPrayBlock& block) {
    return "Block " + std::to_string(block.number) + " (" + text::escapeForTerminal(block.type) + ' ' +
           text::quotedForTerminal(block.name) + ")";
}

void checkStoredLengths(const StoredPrayBlock& block) {
    if (!block.compressed() && block.storedLength != block.uncompressedLength) {
        throw PrayException(describe(block) + ": stored length " + std::to_string(block.storedLength) +
                            " and uncompressed length " + std::to_string(block.uncompressedLength) +
                            " differ, but the block is not compressed");
    }
}

PrayException inflateFailure(const StoredPrayBlock& block, const IOException& failure) {
    return PrayException(describe(block) + ": compressed data does not inflate to its uncompressed length " +
                             std::to_string(block.uncompressedLength) + " (" + failure.what() + ")",
                         std::current_exception());
}

void checkInflatedLength(const StoredPrayBlock& block, std::uint64_t inflated) {
    if (inflated != block.uncompressedLength) {
        throw PrayException(describe(block) + ": compressed data inflates to " + std::to_string(inflated) +
                            " bytes, not to its uncompressed length " + std::to_string(block.uncompressedLength));
    }
}

bytes::Bytes blockData(const StoredPrayBlock& block, std::uint64_t& inflatedSoFar) {
    checkStoredLengths(block);
    if (!block.compressed()) return bytes::Bytes(block.stored.begin(), block.stored.end());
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
    inflatedSoFar += data.size();
    return data;
}

}  // namespace

PrayFileTags parseTagBlockData(bytes::ByteSpan data) {
    auto reader = ByteStreamReaderEx::view(data);
    PrayFileTags tags;
    const auto intCount = readTagCount(reader, "integer");
    tags.intTags.reserve(intCount);
    for (std::uint32_t k = 1; k <= intCount; ++k) {
        const auto what = "integer tag " + std::to_string(k);
        PrayFileIntTag tag;
        tag.name = readText(reader, readField(reader, what), "the name of " + what);
        if (!reader.hasBytes(4)) throw PrayException("the tag data ends inside the value of " + what);
        tag.value = reader.int32();
        tags.intTags.push_back(std::move(tag));
    }
    const auto stringCount = readTagCount(reader, "string");
    tags.stringTags.reserve(stringCount);
    for (std::uint32_t k = 1; k <= stringCount; ++k) {
        const auto what = "string tag " + std::to_string(k);
        PrayFileStringTag tag;
        tag.name = readText(reader, readField(reader, what), "the name of " + what);
        tag.value = readText(reader, readField(reader, "the value length of " + what), "the value of " + what);
        tags.stringTags.push_back(std::move(tag));
    }
    if (remaining(reader) != 0) {
        throw PrayException(std::to_string(remaining(reader)) + " bytes follow the last tag");
    }
    return tags;
}

std::vector<StoredPrayBlock> readStoredPrayBlocks(bytes::ByteSpan file) {
    const bytes::ByteSpan magic(reinterpret_cast<const std::uint8_t*>(PRAY_MAGIC.data()), PRAY_MAGIC.size());
    if (file.size() < magic.size() || !std::equal(magic.begin(), magic.end(), file.begin())) {
        throw PrayException("Not a PRAY file: it does not begin with \"PRAY\"");
    }
    auto reader = ByteStreamReaderEx::view(file);
    reader.skip(static_cast<std::int64_t>(magic.size()));
    std::vector<StoredPrayBlock> out;
    for (std::size_t number = 1; reader.hasBytes(1); ++number) {
        if (!reader.hasBytes(BLOCK_HEADER_SIZE)) {
            throw PrayException("Block " + std::to_string(number) + " at offset " +
                                std::to_string(reader.position()) + " is cut short: its header needs " +
                                std::to_string(BLOCK_HEADER_SIZE) + " bytes, " + std::to_string(remaining(reader)) +
                                " are left");
        }
        StoredPrayBlock block;
        block.number = number;
        block.type = bytes::decodeToWindowsCP1252(reader.bytesView(BLOCK_TYPE_SIZE));
        block.name = blockName(reader.bytesView(BLOCK_NAME_FIELD_SIZE));
        block.storedLength = reader.uInt32();
        block.uncompressedLength = reader.uInt32();
        block.flags = reader.uInt32();
        if (!reader.hasBytes(block.storedLength)) {
            throw PrayException(describe(block) + ": its stored length " + std::to_string(block.storedLength) +
                                " runs past the end of the file (" + std::to_string(remaining(reader)) +
                                " bytes left)");
        }
        block.stored = reader.bytesView(block.storedLength);
        out.push_back(std::move(block));
    }
    return out;
}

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
    checkStoredLengths(block);
    if (!block.compressed()) {
        for (std::size_t at = 0; at < block.stored.size(); at += bytes::Compressor::INFLATE_PIECE_SIZE) {
            sink(block.stored.subspan(at, std::min(bytes::Compressor::INFLATE_PIECE_SIZE, block.stored.size() - at)));
        }
        return;
    }
    std::uint64_t inflated = 0;
    try {
        inflated = bytes::Compressor::decompressStreaming(block.stored, sink, block.uncompressedLength);
    } catch (const IOException& failure) {
        throw inflateFailure(block, failure);
    }
    checkInflatedLength(block, inflated);
}

PrayFile readPrayFile(bytes::ByteSpan file) {
    PrayFile out;
    std::uint64_t inflated = 0;
    for (const auto& block : readStoredPrayBlocks(file)) out.blocks.push_back(readPrayBlock(block, inflated));
    return out;
}

}  // namespace ovicraft::pray
