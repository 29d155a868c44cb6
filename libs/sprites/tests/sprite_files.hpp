#pragma once

// Sprite files laid out word by word for the reader tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "bytes/byte_stream_reader.hpp"
#include "bytes/byte_stream_writer_ex.hpp"

namespace ovicraft::sprites::testing {

struct C16Frame {
    std::uint16_t width;
    std::uint16_t height;
    // The run words and colours of each line, without the line's end word.
    std::vector<std::vector<std::uint16_t>> lines;
};

// A C16 file with correct offsets, line ends and frame ends.
inline bytes::Bytes c16File(std::uint32_t flags, const std::vector<C16Frame>& frames) {
    std::int64_t offset = 6;
    for (const auto& f : frames) offset += 8 + 4 * (std::int64_t{f.height} - 1);
    bytes::ByteStreamWriterEx header;
    bytes::ByteStreamWriterEx data;
    header.writeUInt32(flags);
    header.writeUInt16(static_cast<std::int64_t>(frames.size()));
    for (const auto& f : frames) {
        const auto start = offset + static_cast<std::int64_t>(data.position());
        std::vector<std::int64_t> lineStarts;
        for (const auto& line : f.lines) {
            lineStarts.push_back(offset + static_cast<std::int64_t>(data.position()));
            data.writeUInt16s(line);
            data.writeUInt16(0);
        }
        data.writeUInt16(0);
        header.writeUInt32(start);
        header.writeUInt16(f.width);
        header.writeUInt16(f.height);
        for (std::size_t k = 1; k < lineStarts.size(); ++k) header.writeUInt32(lineStarts[k]);
    }
    header.write(data.view());
    return header.bytes();
}

// Little-endian words and 32-bit values as they come, for hand-made broken files.
inline bytes::Bytes words(std::initializer_list<std::uint16_t> values) {
    bytes::ByteStreamWriterEx out;
    out.writeUInt16s(values);
    return out.bytes();
}

inline std::shared_ptr<bytes::ByteStreamReader> readerOf(bytes::Bytes bytes) {
    return bytes::ByteStreamReader::create(std::move(bytes));
}

}  // namespace ovicraft::sprites::testing
