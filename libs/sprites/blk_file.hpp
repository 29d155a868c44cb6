#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bytes/byte_source.hpp"
#include "bytes/bytes.hpp"
#include "image/rgba_image.hpp"
#include "sprites/color_encoding.hpp"

namespace ovicraft::sprites {

// A background: square tiles of 16-bit pixels without transparency, stored a column at a
// time, top to bottom, the left-most column first.
inline constexpr std::int32_t BLK_TILE_SIDE = 128;
inline constexpr std::size_t BLK_TILE_BYTES = std::size_t{BLK_TILE_SIDE} * BLK_TILE_SIDE * 2;
// The format word, three sizes and the directory's 8 bytes a tile.
inline constexpr std::size_t BLK_HEADER_BYTES = 10;
inline constexpr std::size_t BLK_DIRECTORY_ENTRY_BYTES = 8;

// A background's encoding and its size in tiles.
struct BlkLayout {
    ColorEncoding encoding = ColorEncoding::X_565;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;

    std::size_t tileCount() const { return std::size_t{columns} * rows; }
    std::int32_t width() const { return std::int32_t{columns} * BLK_TILE_SIDE; }
    std::int32_t height() const { return std::int32_t{rows} * BLK_TILE_SIDE; }
    // Where tile `index` lies in the file and in the picture (its top-left pixel).
    std::uint64_t tilePosition(std::size_t index) const;
    std::int32_t tileLeft(std::size_t index) const { return static_cast<std::int32_t>(index / rows) * BLK_TILE_SIDE; }
    std::int32_t tileTop(std::size_t index) const { return static_cast<std::int32_t>(index % rows) * BLK_TILE_SIDE; }

    bool operator==(const BlkLayout&) const = default;
};

// Reads the header and tile directory from the start of `source` and checks them: format 0
// (555) or 1 (565), a tile count of columns times rows and at least one tile, every tile 128
// by 128, a background of at most MAX_FRAME_PIXELS pixels and a file long enough for every
// tile. Tiles are read by their places: a stored offset other than its tile's place less 4
// (as the game's files store it) is told in `warnings`, as are bytes after the last tile.
// Throws SpriteParserException, and the source's own errors.
BlkLayout readBlkLayout(bytes::ByteSource& source, std::vector<std::string>& warnings);

// Tile `index` of a background whose layout was read from `source`, opaque. Throws
// SpriteParserException for an index past the last tile.
image::RgbaImage readBlkTile(bytes::ByteSource& source, const BlkLayout& layout, std::size_t index);

// Every tile decoded straight into `picture`, which is layout.width() by layout.height().
void readBlkTiles(bytes::ByteSource& source, const BlkLayout& layout, image::RgbaImage& picture);

// The whole background as one opaque picture, every tile decoded straight into it.
struct BlkBackground {
    BlkLayout layout;
    image::RgbaImage picture;
    std::vector<std::string> warnings;
};
BlkBackground readBlk(bytes::ByteSource& source);

// The layout of a background for a picture: whole tiles, the picture at the top left and the
// rest black. Throws SpriteCompileException for an empty picture and for one whose tiles
// would hold more than MAX_FRAME_PIXELS pixels.
BlkLayout blkLayoutFor(std::int32_t width, std::int32_t height, ColorEncoding encoding);

// Fills `into` with the pixels of row `y` from column `x` on (`into.size()` of them, all
// within the picture).
using PixelRun = std::function<void(std::int32_t x, std::int32_t y, std::span<image::Rgba> into)>;

// Writes a BLK file of the layout, a tile at a time, its pixels taken from `pixels` for the
// picture's `width` by `height` and black beyond. Colours lose their low bits; a pixel that
// is not opaque is laid over black, as the format has no transparency.
void writeBlk(const BlkLayout& layout, std::int32_t width, std::int32_t height, const PixelRun& pixels,
              const bytes::ByteSink& sink);

// The same for a picture held whole.
void writeBlk(const image::RgbaImage& picture, ColorEncoding encoding, const bytes::ByteSink& sink);
bytes::Bytes blkFileOf(const image::RgbaImage& picture, ColorEncoding encoding);

}  // namespace ovicraft::sprites
