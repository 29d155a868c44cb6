#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes UTF-8 into code points. Each maximal invalid subsequence becomes one
// U+FFFD, as web text decoders do. `valid` tells whether any replacement was needed.
struct Utf8Decoding {
    std::u32string codePoints;
    bool valid = true;
};
Utf8Decoding decodeUtf8(ByteSpan bytes);

void appendUtf8(std::string& out, char32_t codePoint);
// The characters as UTF-8.
std::string encodeUtf8(std::u32string_view text);

// The bytes as text, invalid sequences replaced by U+FFFD.
std::string utf8Lossy(ByteSpan bytes);

// The number of UTF-16 code units the text has (invalid bytes count as one each).
std::size_t utf16Length(std::string_view utf8);

}  // namespace ovicraft::bytes
