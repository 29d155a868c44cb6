/*
 * Builds complete PNG, BMP and GIF files in memory and returns their bytes. Each builder appends
 * to one ByteStreamWriterEx in file order, with sizes and offsets computed beforehand, so nothing
 * is patched afterwards. The PNG builders put a filter byte before each row, compress all rows
 * together with deflate and frame the result with writeChunk. The BMP and GIF builders write their
 * fields directly, in the little-endian order of those formats.
 */
#include "image/tests/picture_files.hpp"

#include <zlib.h>

#include <cstring>

#include "bytes/byte_stream_writer_ex.hpp"

namespace ovicraft::image::testing {

using bytes::Bytes;
using bytes::ByteStreamWriterEx;

namespace {

// Writes length, type, data and CRC. The length counts only the data while the CRC covers type and
// data, so those two are joined first; an empty IEND has length 0 and a CRC over four bytes. type
// must point to at least four characters.
void writeChunk(ByteStreamWriterEx& out, const char* type, const Bytes& data) {
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.writeUInt32BE(static_cast<std::int64_t>(data.size()));
    out.write(typed);
    out.writeUInt32BE(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
}

Bytes deflate(const Bytes& raw) {
    // compressBound gives the worst-case length, so one call has enough room; compress then
    // overwrites size with the real length, to which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

}  // namespace

// The rows are not checked against width, height and colorType, so the caller must pass matching
// data. Chunks in beforeData land between IHDR and IDAT, where PNG expects a palette or
// transparency chunk.
Bytes makePng(std::uint32_t width, std::uint32_t height, std::uint8_t colorType, const std::vector<Bytes>& rows,
              const std::vector<PngChunk>& beforeData) {
    ByteStreamWriterEx out;
    out.write(Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A});
    ByteStreamWriterEx header;
    header.writeUInt32BE(width);
    header.writeUInt32BE(height);
    header.write(Bytes{8, colorType, 0, 0, 0});
    writeChunk(out, "IHDR", header.bytes());
    for (const auto& chunk : beforeData) writeChunk(out, chunk.type, chunk.data);
    Bytes raw;
    for (const auto& row : rows) {
        raw.push_back(0);  // filter type None
        raw.insert(raw.end(), row.begin(), row.end());
    }
    writeChunk(out, "IDAT", deflate(raw));
    writeChunk(out, "IEND", {});
    return out.bytes();
}

Bytes makeInterlacedPng(const RgbaImage& image) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    static constexpr Pass PASSES[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes raw;
    for (const auto& pass : PASSES) {
        if (pass.x0 >= image.width) continue;  // a pass without columns has no rows either
        // A pass that starts below the last row writes nothing: in a 4x4 image the pass with y0 =
        // 4 never enters this loop, and the one with x0 = 4 was skipped above.
        for (int y = pass.y0; y < image.height; y += pass.dy) {
            raw.push_back(0);  // filter type None
            for (int x = pass.x0; x < image.width; x += pass.dx) {
                const auto& p = image.at(x, y);
                raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
            }
        }
    }
    ByteStreamWriterEx out;
    out.write(Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A});
    ByteStreamWriterEx header;
    header.writeUInt32BE(image.width);
    header.writeUInt32BE(image.height);
    header.write(Bytes{8, 6, 0, 0, 1});  // RGBA, Adam7
    writeChunk(out, "IHDR", header.bytes());
    writeChunk(out, "IDAT", deflate(raw));
    writeChunk(out, "IEND", {});
    return out.bytes();
}

Bytes makeBmp24(const RgbaImage& image) {
    // Rows are padded to a multiple of four bytes: width 2 gives 6 bytes, (6 + 3) / 4 * 4 = 8, so
    // two zero bytes follow the pixels.
    const auto rowSize = static_cast<std::uint32_t>((image.width * 3 + 3) / 4 * 4);
    const auto dataSize = rowSize * static_cast<std::uint32_t>(image.height);
    ByteStreamWriterEx out;
    out.write(Bytes{'B', 'M'});
    out.writeUInt32(54 + dataSize);
    out.writeUInt32(0);
    out.writeUInt32(54);
    out.writeUInt32(40);
    out.writeUInt32(image.width);
    out.writeUInt32(image.height);
    out.writeUInt16(1);
    out.writeUInt16(24);
    out.writeUInt32(0);  // BI_RGB
    out.writeUInt32(dataSize);
    out.writeUInt32(2835);
    out.writeUInt32(2835);
    out.writeUInt32(0);
    out.writeUInt32(0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const auto& p = image.at(x, y);
            out.write(Bytes{p.b, p.g, p.r});
        }
        for (auto k = static_cast<std::uint32_t>(image.width * 3); k < rowSize; ++k) out.writeUInt8(0);
    }
    return out.bytes();
}

Bytes makeBmp32WithAlpha(const RgbaImage& image) {
    constexpr std::uint32_t HEADER = 108;
    const auto dataSize = static_cast<std::uint32_t>(image.width * image.height * 4);
    ByteStreamWriterEx out;
    out.write(Bytes{'B', 'M'});
    out.writeUInt32(14 + HEADER + dataSize);
    out.writeUInt32(0);
    out.writeUInt32(14 + HEADER);
    out.writeUInt32(HEADER);
    out.writeUInt32(image.width);
    out.writeUInt32(-image.height);  // top-down
    out.writeUInt16(1);
    out.writeUInt16(32);
    out.writeUInt32(3);  // BI_BITFIELDS
    out.writeUInt32(dataSize);
    out.writeUInt32(2835);
    out.writeUInt32(2835);
    out.writeUInt32(0);
    out.writeUInt32(0);
    // Masks for red, green, blue and alpha; on little-endian words they match the B, G, R, A byte
    // order of the pixels below.
    out.writeUInt32(0x00FF0000);
    out.writeUInt32(0x0000FF00);
    out.writeUInt32(0x000000FF);
    out.writeUInt32(0xFF000000);
    out.write(Bytes{'B', 'G', 'R', 's'});             // LCS_sRGB, stored little-endian
    for (int k = 0; k < 12; ++k) out.writeUInt32(0);  // endpoints and gamma
    // Four-byte pixels need no row padding. The pixels must number width * height, top row first,
    // to agree with the header.
    for (const auto& p : image.pixels) out.write(Bytes{p.b, p.g, p.r, p.a});
    return out.bytes();
}

Bytes makeGif(std::uint16_t width, std::uint16_t height, const Rgb (&palette)[4], std::uint8_t transparentIndex,
              const std::vector<std::vector<std::uint8_t>>& frames) {
    ByteStreamWriterEx out;
    out.write(Bytes{'G', 'I', 'F', '8', '9', 'a'});
    out.writeUInt16(width);
    out.writeUInt16(height);
    out.write(Bytes{0x91, 0, 0});  // global palette of 2^(1+1) colours
    for (const auto& c : palette) out.write(Bytes{c.r, c.g, c.b});
    for (const auto& indices : frames) {
        out.write(Bytes{0x21, 0xF9, 0x04, 0x01, 10, 0, transparentIndex, 0x00});
        out.writeUInt8(0x2C);
        out.writeUInt16(0);
        out.writeUInt16(0);
        out.writeUInt16(width);
        out.writeUInt16(height);
        out.writeUInt8(0);
        // LZW with a clear code before every pixel keeps every code 3 bits wide.
        constexpr unsigned CLEAR = 4;
        constexpr unsigned END = 5;
        std::vector<unsigned> codes;
        for (const auto index : indices) {
            // Indices must be 0 to 3, since 4 and 5 are the clear and end codes.
            codes.push_back(CLEAR);
            codes.push_back(index);
        }
        codes.push_back(END);
        Bytes packed;
        unsigned bits = 0;
        unsigned count = 0;
        for (const auto code : codes) {
            // Codes fill bytes from the lowest bit up. One pixel of index 1 gives codes 4, 1, 5,
            // or 4 + 8 + 320 = 332: byte 0x4C is pushed and the ninth bit remains as 0x01 for the
            // final flush.
            bits |= code << count;
            count += 3;
            while (count >= 8) {
                packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
        out.writeUInt8(2);  // minimum code size
        // A sub-block holds at most 255 bytes behind its length byte: 300 bytes become blocks of
        // 255 and 45, and the zero length after the loop ends the data.
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const auto n = std::min<std::size_t>(255, packed.size() - at);
            out.writeUInt8(static_cast<std::int64_t>(n));
            out.write({packed.data() + at, n});
        }
        out.writeUInt8(0);
    }
    out.writeUInt8(0x3B);
    return out.bytes();
}

}  // namespace ovicraft::image::testing
