#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"

namespace ovicraft::desktop {

// Standard Base64 (RFC 4648, with padding), how bytes cross the page bridge.
std::string encodeBase64(bytes::ByteSpan data);

// The bytes of a padded Base64 text; nothing when the text is not one (wrong length, a
// character outside the alphabet, misplaced padding) or would decode to more than `maxBytes`.
std::optional<bytes::Bytes> decodeBase64(std::string_view text, std::size_t maxBytes);

}  // namespace ovicraft::desktop
