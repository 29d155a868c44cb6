#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ovicraft::bytes {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// Takes content piece by piece, in order.
using ByteSink = std::function<void(ByteSpan)>;
// Makes content and hands it to the sink it is given.
using ByteProducer = std::function<void(const ByteSink&)>;

}  // namespace ovicraft::bytes
