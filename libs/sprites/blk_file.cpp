/*
 * Reads and writes BLK backgrounds: a header, a directory with one entry per tile, then square
 * tiles of 16-bit pixels, all little-endian. Reading starts with readBlkLayout, which checks the
 * header, directory and file size; the layout it returns then tells readBlkTile or readBlkTiles
 * where each tile lies. Writing goes the other way: blkLayoutFor picks a grid that covers the
 * picture, and writeBlk sends the header and then one tile at a time to a sink. Both directions
 * compute tile places with BlkLayout::tilePosition, so they agree on where a tile is.
 */
#include "sprites/blk_file.hpp"

#include <algorithm>
#include <array>

#include "sprites/frame_size_limit.hpp"
#include "sprites/sprite_exceptions.hpp"

namespace ovicraft::sprites {

namespace {

using image::Rgba;

constexpr std::uint16_t TILE_SIDE_WORD = BLK_TILE_SIDE;
// Held in 64 bits so that columns * rows * TILE_PIXELS cannot overflow: even 65535 by 65535 tiles
// make only about 7 * 10^13 pixels.
constexpr std::int64_t TILE_PIXELS = std::int64_t{BLK_TILE_SIDE} * BLK_TILE_SIDE;
// The game's files store each tile's offset as its place in the file less this.
constexpr std::uint64_t STORED_OFFSET_SHIFT = 4;

// The index is not checked, so the caller must make sure that at + 1 lies inside the span. Bytes
// 34 12 read as 0x1234.
std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Each half is widened before the shift; a 16-bit value would become a signed int, and a high half
// of 0x8000 or more would not fit once shifted.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{u16At(bytes, at)} | (std::uint32_t{u16At(bytes, at + 2)} << 16);
}

void putU16(bytes::Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The low half goes first, the order u32At reads.
void putU32(bytes::Bytes& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Must agree with what headerOf writes: 10 bytes of header, then 8 for each tile. With one tile,
// the pixels start at byte 18.
std::uint64_t firstTilePosition(std::size_t tiles) {
    return BLK_HEADER_BYTES + BLK_DIRECTORY_ENTRY_BYTES * std::uint64_t{tiles};
}

std::uint64_t fileSize(std::size_t tiles) { return firstTilePosition(tiles) + BLK_TILE_BYTES * std::uint64_t{tiles}; }

// Reads from the current position, so callers seek first or read the parts in file order. The
// length is checked beforehand so that a short file is reported by the part it breaks off in.
void readExactly(bytes::ByteSource& source, std::span<std::uint8_t> into, const std::string& what) {
    if (source.remaining() < into.size()) {
        throw SpriteParserException("BLK file ends inside its " + what + ": " + std::to_string(into.size()) +
                                    " bytes needed, " + std::to_string(source.remaining()) + " left");
    }
    source.read(into);
}

ColorEncoding encodingOf(std::uint32_t format) {
    if (format == 0) return ColorEncoding::X_555;
    if (format == 1) return ColorEncoding::X_565;
    throw SpriteParserException("BLK pixel format not recognized ('" + std::to_string(format) +
                                "'); expected 0 (555) or 1 (565)");
}

void checkTileCount(std::uint16_t columns, std::uint16_t rows, std::uint16_t count) {
    // Widened first, since two 16-bit numbers multiplied as int can overflow. A grid of 256 by 256
    // makes 65536 tiles, which no 16-bit count can match, so it is refused here.
    const auto tiles = std::size_t{columns} * rows;
    if (count != tiles) {
        throw SpriteParserException("BLK file declares " + std::to_string(count) + " tiles, but " +
                                    std::to_string(columns) + " by " + std::to_string(rows) + " tiles make " +
                                    std::to_string(tiles));
    }
    // Reached only when the count agrees, as in a grid of 0 by 5 that declares 0 tiles.
    if (tiles == 0) throw SpriteParserException("BLK file has no tiles");
    // Runs before anything is allocated from the header's numbers.
    if (std::int64_t{columns} * rows * TILE_PIXELS > MAX_FRAME_PIXELS) {
        throw SpriteParserException("BLK background of " + std::to_string(columns) + " by " + std::to_string(rows) +
                                    " tiles (" + std::to_string(std::int64_t{columns} * BLK_TILE_SIDE) + " by " +
                                    std::to_string(std::int64_t{rows} * BLK_TILE_SIDE) +
                                    " pixels) is too large to load");
    }
}

// Every tile must be whole; the stored offsets only say where the writer thought they were.
void checkDirectory(std::span<const std::uint8_t> directory, const BlkLayout& layout,
                    std::vector<std::string>& warnings) {
    std::size_t misplaced = 0;
    std::string first;
    for (std::size_t i = 0; i < layout.tileCount(); ++i) {
        const auto at = i * BLK_DIRECTORY_ENTRY_BYTES;
        const auto width = u16At(directory, at + 4);
        const auto height = u16At(directory, at + 6);
        // A wrong size is an error while a wrong offset is only a warning: tile places and
        // decoding both assume the fixed size, but neither uses the stored offset.
        if (width != TILE_SIDE_WORD || height != TILE_SIDE_WORD) {
            throw SpriteParserException("BLK tile " + std::to_string(i) + " is " + std::to_string(width) + " by " +
                                        std::to_string(height) + " pixels; every tile must be 128 by 128");
        }
        const auto stored = u32At(directory, at);
        // In a file of one tile, the tile lies at byte 18 and its stored offset is 14.
        const auto expected = layout.tilePosition(i) - STORED_OFFSET_SHIFT;
        if (stored == expected) continue;
        // Every mismatch is counted but only the first is described, so a file whose offsets are
        // all wrong still gives a single warning.
        if (misplaced++ == 0) {
            first = "tile " + std::to_string(i) + " is stored as " + std::to_string(stored) + " where " +
                    std::to_string(expected) + " (its place less 4) was expected";
        }
    }
    if (misplaced == 0) return;
    warnings.push_back("BLK tile directory: " + std::to_string(misplaced) + " of " +
                       std::to_string(layout.tileCount()) + " tile offsets do not match their tiles' places (" +
                       first + "); the tiles were read by their places");
}

// Decodes one tile's words into `picture` with its top-left pixel at (left, top).
void decodeTile(std::span<const std::uint8_t> words, const ColorTable& colours, image::RgbaImage& picture,
                std::int32_t left, std::int32_t top) {
    for (std::int32_t y = 0; y < BLK_TILE_SIDE; ++y) {
        // One pointer serves the whole row, so the tile must fit inside the picture from left to
        // left + BLK_TILE_SIDE - 1.
        auto* row = &picture.at(left, top + y);
        const auto* line = words.data() + std::size_t(y) * BLK_TILE_SIDE * 2;
        // The whole 16-bit word is the index, low byte first, so the table needs an entry for each
        // of the 65536 values.
        for (std::int32_t x = 0; x < BLK_TILE_SIDE; ++x) row[x] = colours[line[2 * x] | (line[2 * x + 1] << 8)];
    }
}

void readTileInto(bytes::ByteSource& source, const BlkLayout& layout, std::size_t index, std::span<std::uint8_t> words,
                  image::RgbaImage& picture, std::int32_t left, std::int32_t top) {
    // Each tile is sought by its own place, so tiles can be read in any order.
    source.seek(layout.tilePosition(index));
    // The length of the buffer decides how much is read; it must be exactly one tile.
    readExactly(source, words, "tile " + std::to_string(index));
    decodeTile(words, colorTable(layout.encoding, SpriteBlack::Opaque), picture, left, top);
}

// The format has no transparency: what shows through is black.
constexpr std::uint8_t overBlack(std::uint8_t channel, std::uint8_t alpha) {
    // Adding 127 rounds to the nearest value instead of down: channel 3 at alpha 128 gives (384 +
    // 127) / 255 = 2, where plain division gives 1. Alpha 255 leaves the channel unchanged and
    // alpha 0 gives 0.
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

std::uint16_t wordOf(ColorEncoding encoding, Rgba pixel) {
    return encodeColor(encoding, overBlack(pixel.r, pixel.a), overBlack(pixel.g, pixel.a), overBlack(pixel.b, pixel.a));
}

bytes::Bytes headerOf(const BlkLayout& layout) {
    bytes::Bytes header;
    header.reserve(static_cast<std::size_t>(firstTilePosition(layout.tileCount())));
    // The reverse of encodingOf; the two must change together.
    putU32(header, layout.encoding == ColorEncoding::X_565 ? 1 : 0);
    putU16(header, layout.columns);
    putU16(header, layout.rows);
    putU16(header, static_cast<std::uint16_t>(layout.tileCount()));
    for (std::size_t i = 0; i < layout.tileCount(); ++i) {
        // The same sum checkDirectory expects, so a file written here reads back without an offset
        // warning.
        putU32(header, static_cast<std::uint32_t>(layout.tilePosition(i) - STORED_OFFSET_SHIFT));
        putU16(header, TILE_SIDE_WORD);
        putU16(header, TILE_SIDE_WORD);
    }
    return header;
}

}  // namespace

// Depends only on the tile count and the index, never on the offsets stored in the directory.
std::uint64_t BlkLayout::tilePosition(std::size_t index) const {
    return firstTilePosition(tileCount()) + BLK_TILE_BYTES * std::uint64_t{index};
}

BlkLayout readBlkLayout(bytes::ByteSource& source, std::vector<std::string>& warnings) {
    // The caller may have left the source at any position.
    source.seek(0);
    std::array<std::uint8_t, BLK_HEADER_BYTES> header{};
    readExactly(source, header, "header");
    BlkLayout layout{encodingOf(u32At(header, 0)), u16At(header, 4), u16At(header, 6)};
    // Must come before the directory is allocated, since the tile count sets its size.
    checkTileCount(layout.columns, layout.rows, u16At(header, 8));
    // Bounded by the tile cap above: at most 32 KiB.
    std::vector<std::uint8_t> directory(layout.tileCount() * BLK_DIRECTORY_ENTRY_BYTES);
    readExactly(source, directory, "tile directory");
    checkDirectory(directory, layout, warnings);
    // Checking the end of the last tile now reports a cut file before any pixels are decoded.
    // Extra bytes at the end do no harm to the tiles, so they only give a warning.
    const auto needed = fileSize(layout.tileCount());
    if (source.size() < needed) {
        throw SpriteParserException("BLK file of " + std::to_string(source.size()) + " bytes is cut short: its " +
                                    std::to_string(layout.tileCount()) + " tiles end at byte " +
                                    std::to_string(needed));
    }
    if (source.size() > needed) {
        const auto extra = source.size() - needed;
        warnings.push_back("BLK file: " + std::to_string(extra) + (extra == 1 ? " byte" : " bytes") +
                           " after the last tile ignored");
    }
    return layout;
}

image::RgbaImage readBlkTile(bytes::ByteSource& source, const BlkLayout& layout, std::size_t index) {
    // Without this check, an index past the end would seek beyond the last tile, into trailing
    // bytes if the file has some.
    if (index >= layout.tileCount()) {
        throw SpriteParserException("BLK tile " + std::to_string(index) + " asked for, but the file has " +
                                    std::to_string(layout.tileCount()) + " tiles");
    }
    image::RgbaImage tile(BLK_TILE_SIDE, BLK_TILE_SIDE);
    std::vector<std::uint8_t> words(BLK_TILE_BYTES);
    readTileInto(source, layout, index, words, tile, 0, 0);
    return tile;
}

// The picture must already measure at least layout.width() by layout.height(), as readBlk makes
// it. One buffer is reused for all tiles.
void readBlkTiles(bytes::ByteSource& source, const BlkLayout& layout, image::RgbaImage& picture) {
    std::vector<std::uint8_t> words(BLK_TILE_BYTES);
    for (std::size_t i = 0; i < layout.tileCount(); ++i) {
        readTileInto(source, layout, i, words, picture, layout.tileLeft(i), layout.tileTop(i));
    }
}

BlkBackground readBlk(bytes::ByteSource& source) {
    BlkBackground background;
    background.layout = readBlkLayout(source, background.warnings);
    const auto& layout = background.layout;
    background.picture = image::RgbaImage(layout.width(), layout.height());
    readBlkTiles(source, layout, background.picture);
    return background;
}

BlkLayout blkLayoutFor(std::int32_t width, std::int32_t height, ColorEncoding encoding) {
    if (width <= 0 || height <= 0) throw SpriteCompileException("Cannot make a background of an empty picture");
    // Rounds up to whole tiles: a width of 128 gives (128 + 127) / 128 = 1 column and 129 gives 2.
    // The sum is made in 64 bits because a width near the 32-bit limit would overflow.
    const auto columns = (std::int64_t{width} + BLK_TILE_SIDE - 1) / BLK_TILE_SIDE;
    const auto rows = (std::int64_t{height} + BLK_TILE_SIDE - 1) / BLK_TILE_SIDE;
    // The limit applies to the padded size, not the picture's own, and is the one checkTileCount
    // applies when reading.
    if (columns * rows * TILE_PIXELS > MAX_FRAME_PIXELS) {
        throw SpriteCompileException("A picture of " + std::to_string(width) + " by " + std::to_string(height) +
                                     " pixels makes a background of " + std::to_string(columns * BLK_TILE_SIDE) +
                                     " by " + std::to_string(rows * BLK_TILE_SIDE) + " pixels, more than the " +
                                     std::to_string(MAX_FRAME_PIXELS) + " a background may hold");
    }
    return {encoding, static_cast<std::uint16_t>(columns), static_cast<std::uint16_t>(rows)};
}

// Asks for pixels in tile order, so the callback is called for the same picture row once per tile
// across it, not once per row. The layout should be the one blkLayoutFor gives for this width and
// height.
void writeBlk(const BlkLayout& layout, std::int32_t width, std::int32_t height, const PixelRun& pixels,
              const bytes::ByteSink& sink) {
    sink(headerOf(layout));
    std::array<Rgba, BLK_TILE_SIDE> line{};
    bytes::Bytes tile(BLK_TILE_BYTES);
    for (std::size_t i = 0; i < layout.tileCount(); ++i) {
        const auto left = layout.tileLeft(i);
        const auto top = layout.tileTop(i);
        // The part of the tile the picture covers: with a width of 200, the tile at left 0 shows
        // 128 pixels and the one at 128 shows 72.
        const auto shown = std::clamp(width - left, 0, BLK_TILE_SIDE);
        for (std::int32_t y = 0; y < BLK_TILE_SIDE; ++y) {
            // Refilled for each row, or the padding right of and below the picture would repeat
            // pixels from an earlier row.
            line.fill(image::OPAQUE_BLACK);
            if (top + y < height && shown > 0) pixels(left, top + y, std::span(line).first(std::size_t(shown)));
            for (std::int32_t x = 0; x < BLK_TILE_SIDE; ++x) {
                const auto word = wordOf(layout.encoding, line[std::size_t(x)]);
                const auto at = (std::size_t(y) * BLK_TILE_SIDE + std::size_t(x)) * 2;
                tile[at] = static_cast<std::uint8_t>(word);
                tile[at + 1] = static_cast<std::uint8_t>(word >> 8);
            }
        }
        // The same buffer is overwritten for the next tile, so a sink must use or copy the bytes
        // before it returns.
        sink(tile);
    }
}

void writeBlk(const image::RgbaImage& picture, ColorEncoding encoding, const bytes::ByteSink& sink) {
    // Throws for an empty or too large picture before the sink has received anything.
    const auto layout = blkLayoutFor(picture.width, picture.height, encoding);
    writeBlk(layout, picture.width, picture.height,
             [&](std::int32_t x, std::int32_t y, std::span<Rgba> into) {
                 // Copies a run from a single row; writeBlk has already cut the run at the
                 // picture's right edge.
                 std::copy_n(&picture.at(x, y), into.size(), into.begin());
             },
             sink);
}

bytes::Bytes blkFileOf(const image::RgbaImage& picture, ColorEncoding encoding) {
    return bytes::gathered([&](const bytes::ByteSink& sink) { writeBlk(picture, encoding, sink); });
}

}  // namespace ovicraft::sprites
