/*
 * Puts together PRAY bytes piece by piece and keeps attachments in memory for the tests. The small
 * helpers build on one another: text and u32 make fields, operator+ joins them, blockHeader lines
 * them up, and the block functions add data. Lengths and flags given to blockHeader are written as
 * they stand, so a test can also make a header that lies about its data.
 */
#include "pray/tests/pray_fixture.hpp"

#include <zlib.h>

#include <stdexcept>

#include "bytes/compressor.hpp"
#include "bytes/io_exception.hpp"

namespace ovicraft::pray::fixtures {

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Takes the left side by value, so a long chain of + keeps appending to one temporary while a
// named operand stays unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lowest byte first: 0xFFFFFFFE becomes FE FF FF FF.
Bytes u32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes blockHeader(std::string_view type, std::string_view name, std::uint32_t storedLength,
                  std::uint32_t uncompressedLength, std::uint32_t flags) {
    // The type must be four characters for the header to come to 4 + 128 + 4 + 4 + 4 = 144 bytes.
    // A name may have at most 128: the padding is an unsigned difference, and a longer name would
    // make it enormous.
    return text(type) + text(name) + Bytes(128 - name.size(), 0) + u32(storedLength) + u32(uncompressedLength) +
           u32(flags);
}

Bytes storedBlock(std::string_view type, std::string_view name, const Bytes& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    return blockHeader(type, name, size, size, 0) + data;
}

Bytes compressedBlock(std::string_view type, std::string_view name, const Bytes& data, int level) {
    // value() throws if the compression gives no result, so a bad level ends the test here.
    const auto stored = bytes::Compressor::compress(data, level).value();
    return blockHeader(type, name, static_cast<std::uint32_t>(stored.size()), static_cast<std::uint32_t>(data.size()),
                       1) +
           stored;
}

Bytes zlibOfZeros(std::uint64_t size) {
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
    const Bytes zeros(1024 * 1024, 0);
    Bytes out;
    std::uint8_t piece[64 * 1024];
    std::uint64_t left = size;
    int code = Z_OK;
    // Runs at least once, so a size of 0 still yields a complete, empty stream. For 2.5 MiB it
    // takes 1, 1 and 0.5 MiB, each time from the same zeros.
    do {
        const auto now = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
        left -= now;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = now;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room.
        do {
            stream.next_out = piece;
            stream.avail_out = sizeof piece;
            // `left` is already reduced, so the last portion is the one that finishes the stream.
            code = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (left > 0);
    // Released before the check, so that the throw below does not leak zlib's state.
    deflateEnd(&stream);
    if (code != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

// Integer tags come first, then string tags, each list led by its count. Empty lists still give 8
// bytes, two zero counts.
Bytes tagData(const PrayFileTags& tags) {
    auto out = u32(static_cast<std::uint32_t>(tags.intTags.size()));
    for (const auto& tag : tags.intTags) {
        // The cast keeps the bits of a negative value: -2 is written as 0xFFFFFFFE.
        out = out + u32(static_cast<std::uint32_t>(tag.name.size())) + text(tag.name) +
              u32(static_cast<std::uint32_t>(tag.value));
    }
    out = out + u32(static_cast<std::uint32_t>(tags.stringTags.size()));
    for (const auto& tag : tags.stringTags) {
        out = out + u32(static_cast<std::uint32_t>(tag.name.size())) + text(tag.name) +
              u32(static_cast<std::uint32_t>(tag.value.size())) + text(tag.value);
    }
    return out;
}

std::shared_ptr<const GeneralBlockWithTags> tagBlock(std::string type, std::string name, std::vector<Tag> tags) {
    return std::make_shared<const GeneralBlockWithTags>(0, TextValue(std::move(type)), TextValue(std::move(name)),
                                                        true, false, TagSource::fixed(std::move(tags)));
}

// A second call with the same name replaces the content; whoever still holds the earlier bytes
// keeps them through the shared pointer.
void MemoryAttachments::set(const std::string& name, Bytes content) {
    files_[name] = std::make_shared<const Bytes>(std::move(content));
}

AttachmentSource MemoryAttachments::source() const {
    // Both functions look in the map when called, so files set after source() are found too.
    return {.exists = [this](const std::string& name) { return files_.contains(name); },
            .read = [this](const std::string& name) {
                const auto found = files_.find(name);
                // An unknown name throws instead of giving empty content, which would pass for an
                // empty file.
                if (found == files_.end()) throw FileNotFoundException(name);
                return found->second;
            }};
}

}  // namespace ovicraft::pray::fixtures
