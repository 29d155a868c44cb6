#include "pray/pray_file_reader.hpp"

#include <algorithm>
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
std::string describe(std::size_t number, const PrayFileBlock& block) {
    return "Block " + std::to_string(number) + " (" + text::escapeForTerminal(block.type) + ' ' +
           text::quotedForTerminal(block.name) + ")";
}

bytes::Bytes blockData(bytes::ByteSpan stored, const PrayFileBlock& block, const std::string& label) {
    if (!block.compressed()) {
        if (block.storedLength != block.uncompressedLength) {
            throw PrayException(label + ": stored length " + std::to_string(block.storedLength) +
                                " and uncompressed length " + std::to_string(block.uncompressedLength) +
                                " differ, but the block is not compressed");
        }
        return bytes::Bytes(stored.begin(), stored.end());
    }
    bytes::Bytes data;
    try {
        data = bytes::Compressor::decompressThrowing(stored, block.uncompressedLength);
    } catch (const IOException& failure) {
        throw PrayException(label + ": compressed data does not inflate to its uncompressed length " +
                                std::to_string(block.uncompressedLength) + " (" + failure.what() + ")",
                            std::current_exception());
    }
    if (data.size() != block.uncompressedLength) {
        throw PrayException(label + ": compressed data inflates to " + std::to_string(data.size()) +
                            " bytes, not to its uncompressed length " + std::to_string(block.uncompressedLength));
    }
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

PrayFile readPrayFile(bytes::ByteSpan file) {
    const bytes::ByteSpan magic(reinterpret_cast<const std::uint8_t*>(PRAY_MAGIC.data()), PRAY_MAGIC.size());
    if (file.size() < magic.size() || !std::equal(magic.begin(), magic.end(), file.begin())) {
        throw PrayException("Not a PRAY file: it does not begin with \"PRAY\"");
    }
    auto reader = ByteStreamReaderEx::view(file);
    reader.skip(static_cast<std::int64_t>(magic.size()));
    PrayFile out;
    for (std::size_t number = 1; reader.hasBytes(1); ++number) {
        if (!reader.hasBytes(BLOCK_HEADER_SIZE)) {
            throw PrayException("Block " + std::to_string(number) + " at offset " +
                                std::to_string(reader.position()) + " is cut short: its header needs " +
                                std::to_string(BLOCK_HEADER_SIZE) + " bytes, " + std::to_string(remaining(reader)) +
                                " are left");
        }
        PrayFileBlock block;
        block.type = bytes::decodeToWindowsCP1252(reader.bytesView(BLOCK_TYPE_SIZE));
        block.name = blockName(reader.bytesView(BLOCK_NAME_FIELD_SIZE));
        block.storedLength = reader.uInt32();
        block.uncompressedLength = reader.uInt32();
        block.flags = reader.uInt32();
        const auto label = describe(number, block);
        if (!reader.hasBytes(block.storedLength)) {
            throw PrayException(label + ": its stored length " + std::to_string(block.storedLength) +
                                " runs past the end of the file (" + std::to_string(remaining(reader)) +
                                " bytes left)");
        }
        block.data = blockData(reader.bytesView(block.storedLength), block, label);
        if (!isDataBlockType(block.type)) {
            try {
                block.tags = parseTagBlockData(block.data);
            } catch (const PrayException& failure) {
                throw PrayException(label + ": " + failure.what());
            }
        }
        out.blocks.push_back(std::move(block));
    }
    return out;
}

}  // namespace ovicraft::pray
