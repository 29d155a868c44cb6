#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ovicraft::text {

enum class HexCase { Lower, Upper };

// Two hexadecimal digits per byte, in order, with nothing between them ({0x0a, 0xff} gives "0aff").
std::string hexOf(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);

// A character's code in Unicode's notation: "U+" and at least four upper-case digits ("U+00E9", "U+1F600").
std::string codePointName(char32_t c);

}  // namespace ovicraft::text
