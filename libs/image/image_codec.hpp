#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "bytes/bytes.hpp"
#include "image/image_exception.hpp"
#include "image/rgba_image.hpp"

namespace ovicraft::image {

enum class ImageFormat { PNG, BMP, JPEG, GIF };

// A little over 8,000 by 8,000: room for camera photos, not for a header that claims gigabytes.
inline constexpr std::int64_t MAX_DECODED_PIXELS = std::int64_t{1} << 26;

// The picture codecs, kept behind these two calls so the library beneath can be swapped.

// Decodes a whole picture file of the given format (a GIF's first frame) into straight RGBA.
// Pictures with more than `maxPixels` pixels are refused before their pixels are allocated;
// a file that ends before every row of the picture was decoded is refused too. Throws
// ImageException.
RgbaImage decodeImage(ImageFormat format, bytes::ByteSpan bytes, std::int64_t maxPixels = MAX_DECODED_PIXELS);

// A decoded picture read where the decoder left it, so that no second copy of its pixels is
// made. Valid only during the call that hands it over.
class DecodedPixels {
public:
    virtual ~DecodedPixels() = default;
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
    // Fills `into` with row `y`'s straight RGBA pixels from column `x` on, all within the picture.
    virtual void read(std::int32_t x, std::int32_t y, std::span<Rgba> into) const = 0;
};

// Decodes as decodeImage does and hands the picture to `use` as the decoder holds it, for a
// caller that reads a large picture once. Failures of `use` propagate as they were thrown.
void decodeImageWith(ImageFormat format, bytes::ByteSpan bytes, std::int64_t maxPixels,
                     const std::function<void(const DecodedPixels&)>& use);

// How hard a PNG's encoder squeezes: the library's default, or its fastest compression, for
// large pictures made to be looked at once (several times faster, a little larger).
enum class PngCompression { Default, Fast };

// A PNG file of the image, with its alpha channel. Throws ImageException for an empty image.
bytes::Bytes encodePng(const RgbaImage& image, PngCompression compression = PngCompression::Default);

// The same PNG handed to `sink` a piece at a time as it is made, for a picture too large to
// hold twice. A failure of the sink propagates as it was thrown.
void encodePngTo(const RgbaImage& image, const bytes::ByteSink& sink,
                 PngCompression compression = PngCompression::Default);

}  // namespace ovicraft::image
