#pragma once

// Sprite files laid out byte by byte for the tests of sprites and of their callers. C16 files
// are laid out word by word here, or written by the library's own writer (compiledC16).

#include <cstdint>
#include <memory>
#include <vector>

#include "bytes/byte_stream_reader.hpp"
#include "bytes/bytes.hpp"
#include "image/rgba_image.hpp"

namespace ovicraft::sprites::testing {

struct C16Frame {
    std::uint16_t width;
    std::uint16_t height;
    // The run words and colours of each line, without the line's end word.
    std::vector<std::vector<std::uint16_t>> lines;
};

// A C16 file with correct offsets, line ends and frame ends.
bytes::Bytes c16File(std::uint32_t flags, const std::vector<C16Frame>& frames);

// The images as a 565 C16 file with black transparent, by the library's writer.
bytes::Bytes compiledC16(const std::vector<image::RgbaImage>& images);

struct S16Frame {
    std::uint16_t width;
    std::uint16_t height;
    std::vector<std::uint16_t> words;  // row by row
};

// An S16 file with the given encoding word (1 for 565, 0 for 555), pixels right after the table.
bytes::Bytes s16File(std::uint32_t encoding, const std::vector<S16Frame>& frames);

// The images as a 565 S16 file; pixels with alpha 0 become the word 0.
bytes::Bytes s16FileOf(const std::vector<image::RgbaImage>& images);

struct SprFrame {
    std::uint16_t width;
    std::uint16_t height;
    std::vector<std::uint8_t> indices;  // into the palette, row by row
};

// An SPR file in the usual layout, pixels right after the table.
bytes::Bytes sprFile(const std::vector<SprFrame>& frames);

// A BLK tile of one colour word, but for a marker word 0x7FFF (white in 555) at (5, 0) that shows rows are
// stored top-down, and its directory entry.
struct BlkTile {
    std::uint16_t word;
    std::uint32_t storedOffset;
    std::uint16_t width = 128;
    std::uint16_t height = 128;
};

// Tiles of these words with the stored offsets the game writes (each tile's place less 4).
std::vector<BlkTile> blkTiles(std::initializer_list<std::uint16_t> tileWords);

// A BLK file with the header given, the tiles' directory entries and their pixels.
bytes::Bytes blkFile(std::uint32_t format, std::uint16_t columns, std::uint16_t rows, std::uint16_t count,
                     const std::vector<BlkTile>& tiles);

// Little-endian words as they come, for hand-made broken files.
bytes::Bytes words(std::initializer_list<std::uint16_t> values);

std::shared_ptr<bytes::ByteStreamReader> readerOf(bytes::Bytes bytes);

}  // namespace ovicraft::sprites::testing
