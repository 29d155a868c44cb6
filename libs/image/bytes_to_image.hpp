#pragma once

#include "bytes/bytes.hpp"
#include "image/image_codec.hpp"
#include "image/image_exception.hpp"
#include "image/rgba_image.hpp"

namespace ovicraft::image {

// Decodes a PNG, BMP, JPEG (whatever its first segment) or GIF file, recognised by its leading
// bytes, into straight RGBA. Anything else, and any file shorter than eight bytes, fails with
// "Unexpected header bytes: {first eight bytes in upper-case hex}". Pictures larger than
// `maxPixels` are refused, and so are files that end before the picture's last row.
// Throws ImageException.
RgbaImage bytesToImage(bytes::ByteSpan bytes, std::int64_t maxPixels = MAX_DECODED_PIXELS);

// The same, handing the picture to `use` as the decoder holds it (decodeImageWith).
void bytesToImageWith(bytes::ByteSpan bytes, std::int64_t maxPixels,
                      const std::function<void(const DecodedPixels&)>& use);

// Whether the bytes begin as one of the pictures `bytesToImage` decodes.
bool hasPictureHeader(bytes::ByteSpan bytes);

}  // namespace ovicraft::image
