#pragma once

#include <atomic>
#include <cstdint>

namespace ovicraft::sprites {

// Program-wide: the sprite writer makes pixels whose alpha is below this transparent.
inline std::atomic<std::int32_t> programAlphaCutoff{100};

}  // namespace ovicraft::sprites
