#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ovicraft::testing {

// Tests that build valid inputs for a parser hand them to its fuzz target as seeds:
// when OVICRAFT_FUZZ_SEEDS names a folder, the bytes are written to
// <folder>/<target>/<name>. Without it this does nothing.
void writeFuzzSeed(std::string_view target, std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace ovicraft::testing
