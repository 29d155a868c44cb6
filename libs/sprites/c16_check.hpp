#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::sprites {

// How much of a file a C16 is first judged from: far more than the header and tables of any
// sprite a breed holds, far less than a file that only claims to be one.
inline constexpr std::size_t C16_HEAD_BYTES = std::size_t{1} << 20;

struct FrameSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct C16HeadVerdict {
    // Why the file is not a C16 the game can load, for a message.
    std::optional<std::string> problem;
    // The tables run past the head given but may lie within the file: judge the whole file.
    bool needsWholeFile = false;
    // Every frame's size, from the tables, when the file is a sound C16.
    std::vector<FrameSize> frames;
};

// Judges a C16 from the first bytes of a file of `fileSize` bytes: the header, the frame
// table and each frame's line table must lie within the head, and every offset is compared
// with the whole file, so that a huge file with a bad header or with frames spanning more
// bytes than their size can take is refused without being read. Pixels are not decoded.
C16HeadVerdict c16HeadProblem(bytes::ByteSpan head, std::uint64_t fileSize);

// Why the bytes are not a C16 sprite the game can load, for a message ("empty", "cut
// short: ..."); nothing when they are one.
std::optional<std::string> c16Problem(bytes::ByteSpan file);

}  // namespace ovicraft::sprites
