#pragma once

#include <cstdint>
#include <optional>

#include "bytes/bytes.hpp"
#include "image/image_codec.hpp"

namespace ovicraft::image {

struct PictureSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The size a picture file's header declares, read without decoding anything: a PNG's IHDR
// chunk. Nothing for a header too short to hold it and for the formats whose decoders stop
// at a size they refuse by themselves.
std::optional<PictureSize> declaredSize(ImageFormat format, bytes::ByteSpan bytes);

}  // namespace ovicraft::image
