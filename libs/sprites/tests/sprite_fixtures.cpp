/*
 * Builds sprite files in memory for tests, mostly by writing fields directly so that a test can
 * also describe a broken file. The builders work out pixel offsets from the size of the table that
 * precedes the data, then append the data in the same order as the entries. Sizes and counts that
 * a caller passes in are written as given and not checked against the pixels.
 */
#include "sprites/tests/sprite_fixtures.hpp"

#include "bytes/byte_stream_writer_ex.hpp"
#include "sprites/c16_compiler.hpp"

namespace ovicraft::sprites::testing {

using bytes::Bytes;
using bytes::ByteStreamWriterEx;

std::vector<BlkTile> blkTiles(std::initializer_list<std::uint16_t> tileWords) {
    std::vector<BlkTile> tiles;
    // The header is 10 bytes and each directory entry 8, so with two tiles the pixels start at 26.
    // A tile takes 128 * 128 * 2 = 32768 bytes, which makes the stored offsets 22 and 32790.
    const auto first = 10 + 8 * tileWords.size();
    for (const auto word : tileWords) {
        tiles.push_back({word, static_cast<std::uint32_t>(first + 32768 * tiles.size() - 4)});
    }
    return tiles;
}

Bytes blkFile(std::uint32_t format, std::uint16_t columns, std::uint16_t rows, std::uint16_t count,
              const std::vector<BlkTile>& tiles) {
    ByteStreamWriterEx file;
    file.writeUInt32(format);
    file.writeUInt16(columns);
    file.writeUInt16(rows);
    file.writeUInt16(count);
    for (const auto& tile : tiles) {
        file.writeUInt32(tile.storedOffset);
        file.writeUInt16(tile.width);
        file.writeUInt16(tile.height);
    }
    for (const auto& tile : tiles) {
        // The pixel block is always 128 by 128, whatever size the directory entry claims, so
        // altering an entry does not move the tiles after it.
        std::vector<std::uint16_t> pixels(128 * 128, tile.word);
        pixels[5] = 0x7FFF;
        file.writeUInt16s(pixels);
    }
    return file.bytes();
}

Bytes c16File(std::uint32_t flags, const std::vector<C16Frame>& frames) {
    std::int64_t offset = 6;
    // A frame's entry is 8 bytes plus 4 for each line after the first. One frame of height 3 gives
    // 6 + 8 + 8 = 22 as the start of the data. The height must equal the number of lines supplied,
    // or the offsets no longer match the table written below.
    for (const auto& f : frames) offset += 8 + 4 * (std::int64_t{f.height} - 1);
    ByteStreamWriterEx header;
    ByteStreamWriterEx data;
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
        // This second zero word, after the one closing the last line, ends the frame.
        data.writeUInt16(0);
        header.writeUInt32(start);
        header.writeUInt16(f.width);
        header.writeUInt16(f.height);
        for (std::size_t k = 1; k < lineStarts.size(); ++k) header.writeUInt32(lineStarts[k]);
    }
    header.write(data.view());
    return header.bytes();
}

Bytes compiledC16(const std::vector<image::RgbaImage>& images) {
    return C16Compiler{}.compileSpriteFromLoadedImages(images, SpriteBlack::Transparent);
}

Bytes s16File(std::uint32_t encoding, const std::vector<S16Frame>& frames) {
    ByteStreamWriterEx out;
    out.writeUInt32(encoding);
    out.writeUInt16(static_cast<std::int64_t>(frames.size()));
    std::int64_t offset = 6 + 8 * static_cast<std::int64_t>(frames.size());
    for (const auto& frame : frames) {
        out.writeUInt32(offset);
        out.writeUInt16(frame.width);
        out.writeUInt16(frame.height);
        // Advances by the words supplied, not by width times height, so a frame given too few
        // pixels leaves later offsets correct.
        offset += 2 * static_cast<std::int64_t>(frame.words.size());
    }
    for (const auto& frame : frames) out.writeUInt16s(frame.words);
    return out.bytes();
}

Bytes s16FileOf(const std::vector<image::RgbaImage>& images) {
    std::vector<S16Frame> frames;
    for (const auto& image : images) {
        S16Frame frame{static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(image.height), {}};
        for (const auto& p : image.pixels) {
            // Keeps the top 5, 6 and 5 bits of the channels: (248, 252, 248) packs to 31 << 11 |
            // 63 << 5 | 31 = 0xFFFF. Opaque black also packs to 0, so it cannot be told from a
            // transparent pixel afterwards.
            frame.words.push_back(
                p.a == 0 ? 0 : static_cast<std::uint16_t>((p.r >> 3) << 11 | (p.g >> 2) << 5 | p.b >> 3));
        }
        frames.push_back(std::move(frame));
    }
    return s16File(1, frames);
}

Bytes sprFile(const std::vector<SprFrame>& frames) {
    ByteStreamWriterEx out;
    out.writeUInt16(static_cast<std::int64_t>(frames.size()));
    std::int64_t offset = 2 + 8 * static_cast<std::int64_t>(frames.size());
    for (const auto& frame : frames) {
        out.writeUInt32(offset);
        out.writeUInt16(frame.width);
        out.writeUInt16(frame.height);
        // One byte per index, again counted from what was supplied, which lets a test declare a
        // frame larger than its data.
        offset += static_cast<std::int64_t>(frame.indices.size());
    }
    for (const auto& frame : frames) out.write(frame.indices);
    return out.bytes();
}

Bytes words(std::initializer_list<std::uint16_t> values) {
    ByteStreamWriterEx out;
    out.writeUInt16s(values);
    return out.bytes();
}

std::shared_ptr<bytes::ByteStreamReader> readerOf(Bytes bytes) {
    return bytes::ByteStreamReader::create(std::move(bytes));
}

}  // namespace ovicraft::sprites::testing
