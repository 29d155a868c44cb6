#pragma once

// Sprite and picture files for the command-line tests. C16 files come from the library's
// writer; S16, SPR and BMP files, which nothing here writes, are laid out by hand.

#include <cstdint>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"
#include "image/rgba_image.hpp"
#include "sprites/c16_compiler.hpp"

namespace ovicraft::cli::testing {

using bytes::Bytes;
using image::Rgba;
using image::RgbaImage;

// Colours that survive the trip through 565 words unchanged.
inline constexpr Rgba RED{248, 0, 0, 255};
inline constexpr Rgba GREEN{0, 252, 0, 255};
inline constexpr Rgba BLUE{0, 0, 248, 255};

// A transparent image with a solid box.
inline RgbaImage boxImage(std::int32_t width, std::int32_t height, std::int32_t left, std::int32_t top,
                          std::int32_t boxWidth, std::int32_t boxHeight, Rgba colour) {
    RgbaImage image(width, height);
    for (std::int32_t y = top; y < top + boxHeight; ++y) {
        for (std::int32_t x = left; x < left + boxWidth; ++x) image.at(x, y) = colour;
    }
    return image;
}

inline Bytes c16File(const std::vector<RgbaImage>& frames) {
    return sprites::C16Compiler{}.compileSpriteFromLoadedImages(frames, false);
}

// `count` 40 by 30 frames, each with a box of its own size, place and colour.
inline Bytes numberedC16(int count) {
    static constexpr Rgba COLOURS[] = {RED, GREEN, BLUE};
    std::vector<RgbaImage> frames;
    for (int k = 0; k < count; ++k) frames.push_back(boxImage(40, 30, k, k / 2, 10 + k, 4 + k, COLOURS[k % 3]));
    return c16File(frames);
}

// A 565 S16 file; transparent pixels are the word 0.
inline Bytes s16File(const std::vector<RgbaImage>& frames) {
    bytes::ByteStreamWriterEx out;
    out.writeUInt32(1);
    out.writeUInt16(static_cast<std::int64_t>(frames.size()));
    std::int64_t offset = 6 + 8 * static_cast<std::int64_t>(frames.size());
    for (const auto& frame : frames) {
        out.writeUInt32(offset);
        out.writeUInt16(frame.width);
        out.writeUInt16(frame.height);
        offset += 2 * std::int64_t{frame.width} * frame.height;
    }
    for (const auto& frame : frames) {
        for (const auto& p : frame.pixels) {
            out.writeUInt16(p.a == 0 ? 0 : (p.r >> 3) << 11 | (p.g >> 2) << 5 | p.b >> 3);
        }
    }
    return out.bytes();
}

struct SprFrame {
    std::uint16_t width;
    std::uint16_t height;
    std::vector<std::uint8_t> indices;  // into the standard palette; 0 is transparent
};

inline Bytes sprFile(const std::vector<SprFrame>& frames) {
    bytes::ByteStreamWriterEx out;
    out.writeUInt16(static_cast<std::int64_t>(frames.size()));
    std::int64_t offset = 2 + 8 * static_cast<std::int64_t>(frames.size());
    for (const auto& frame : frames) {
        out.writeUInt32(offset);
        out.writeUInt16(frame.width);
        out.writeUInt16(frame.height);
        offset += static_cast<std::int64_t>(frame.indices.size());
    }
    for (const auto& frame : frames) out.write(frame.indices);
    return out.bytes();
}

// An uncompressed 24-bit BMP, rows bottom-up.
inline Bytes bmpFile(const RgbaImage& image) {
    const auto rowSize = (image.width * 3 + 3) / 4 * 4;
    bytes::ByteStreamWriterEx out;
    out.write(Bytes{'B', 'M'});
    out.writeUInt32(54 + rowSize * image.height);
    out.writeUInt32(0);
    out.writeUInt32(54);
    out.writeUInt32(40);
    out.writeUInt32(image.width);
    out.writeUInt32(image.height);
    out.writeUInt16(1);
    out.writeUInt16(24);
    out.writeUInt32(0);
    out.writeUInt32(rowSize * image.height);
    out.writeUInt32(2835);
    out.writeUInt32(2835);
    out.writeUInt32(0);
    out.writeUInt32(0);
    for (auto y = image.height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < image.width; ++x) {
            const auto& p = image.at(x, y);
            out.write(Bytes{p.b, p.g, p.r});
        }
        for (auto k = image.width * 3; k < rowSize; ++k) out.writeUInt8(0);
    }
    return out.bytes();
}

}  // namespace ovicraft::cli::testing
