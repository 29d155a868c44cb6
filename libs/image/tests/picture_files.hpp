#pragma once

// Small picture files written byte by byte, so the decoders are checked against files that
// were not made by the library under test.

#include <cstdint>
#include <vector>

#include "bytes/bytes.hpp"
#include "image/rgba_image.hpp"

namespace ovicraft::image::testing {

struct Rgb {
    std::uint8_t r, g, b;
};

struct PngChunk {
    const char* type;
    bytes::Bytes data;
};

// A non-interlaced 8-bit PNG; `rows` are the unfiltered sample bytes of each row.
bytes::Bytes makePng(std::uint32_t width, std::uint32_t height, std::uint8_t colorType,
                     const std::vector<bytes::Bytes>& rows, const std::vector<PngChunk>& beforeData = {});

// An 8-bit RGBA PNG of the image in Adam7 interlacing: seven passes, each over the whole
// picture.
bytes::Bytes makeInterlacedPng(const RgbaImage& image);

// An uncompressed 24-bit BMP, rows stored bottom-up as usual.
bytes::Bytes makeBmp24(const RgbaImage& image);

// A 32-bit BMP with a version-4 header and an alpha mask, rows stored top-down.
bytes::Bytes makeBmp32WithAlpha(const RgbaImage& image);

// A GIF89a whose frames are index arrays over one global palette of four colours; the
// palette index `transparentIndex` is transparent in every frame.
bytes::Bytes makeGif(std::uint16_t width, std::uint16_t height, const Rgb (&palette)[4], std::uint8_t transparentIndex,
                     const std::vector<std::vector<std::uint8_t>>& frames);

}  // namespace ovicraft::image::testing
