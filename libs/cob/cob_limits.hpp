#pragma once

#include <cstdint>

namespace ovicraft::cob {

// The most pixels a COB's picture may claim, as for any decoded picture: a header that claims
// more is refused before anything is set aside for them.
inline constexpr std::uint64_t MAX_COB_PICTURE_PIXELS = std::uint64_t{1} << 26;

}  // namespace ovicraft::cob
