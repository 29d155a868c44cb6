#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovicraft::bytes {

// The game compares file names without regard to case, over the letters of its code page:
// A to Z, the capitals U+00C0 to U+00DE (less the multiplication sign), and Š, Œ, Ž and Ÿ.

// A Windows-1252 byte with a capital letter's code replaced by its small letter's.
std::uint8_t lowerCaseWindowsCP1252(std::uint8_t byte);

// UTF-8 text with every capital letter of Windows-1252 made small; every other character,
// and every byte that is not valid UTF-8, is kept.
std::string toLowerWindowsCP1252(std::string_view utf8);

}  // namespace ovicraft::bytes
