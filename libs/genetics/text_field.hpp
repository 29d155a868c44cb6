#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "bytes/utf8.hpp"

namespace ovicraft::genetics::detail {

// The number of characters (UTF-16 code units) of a decoded text field. Nearly every field
// is plain ASCII, whose length is its byte count, so that case skips the UTF-8 decoding.
inline std::size_t characterCount(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return text.size();
    }
    return bytes::utf16Length(text);
}

}  // namespace ovicraft::genetics::detail
