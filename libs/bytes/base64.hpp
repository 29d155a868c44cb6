#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"

namespace ovicraft::bytes {

// Standard Base64 (RFC 4648, with padding): how bytes cross the page bridge, and the text of
// signature keys.
std::string encodeBase64(ByteSpan data);

// The bytes of a padded Base64 text; nothing when the text is not one (wrong length, a
// character outside the alphabet, misplaced padding) or would decode to more than `maxBytes`.
std::optional<Bytes> decodeBase64(std::string_view text, std::size_t maxBytes);

}  // namespace ovicraft::bytes
