#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ovicraft::text {

enum class HexCase { Lower, Upper };

// Two hexadecimal digits per byte, in order, with nothing between them ({0x0a, 0xff} gives "0aff").
std::string hexOf(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);

}  // namespace ovicraft::text
