#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::sprites {

struct FrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

// The size of every frame of a C16, from its header and tables alone (pixels are not read),
// so that the first bytes of a file (C16_HEAD_BYTES) answer for a sprite of any length.
// Nothing when the header is not a C16's or the tables run past the bytes given.
std::optional<std::vector<FrameSize>> c16FrameSizes(bytes::ByteSpan head);

}  // namespace ovicraft::sprites
