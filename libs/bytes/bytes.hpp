#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ovicraft::bytes {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

}  // namespace ovicraft::bytes
