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

// Everything `produce` hands over, in one array: for a consumer that cannot take pieces.
inline Bytes gathered(const ByteProducer& produce) {
    Bytes all;
    produce([&all](ByteSpan piece) { all.insert(all.end(), piece.begin(), piece.end()); });
    return all;
}

}  // namespace ovicraft::bytes
