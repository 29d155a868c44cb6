#pragma once

#include <cstdint>

namespace ovicraft::cob {

// The most pixels a COB's picture may claim, as for any decoded picture: a header that claims
// more is refused before anything is set aside for them.
inline constexpr std::uint64_t MAX_COB_PICTURE_PIXELS = std::uint64_t{1} << 26;

// The largest COB file read: COBs are read whole, and the largest known are a few megabytes.
inline constexpr std::uint64_t MAX_COB_FILE_SIZE = std::uint64_t{256} * 1024 * 1024;

}  // namespace ovicraft::cob
