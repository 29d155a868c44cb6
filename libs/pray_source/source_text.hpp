#pragma once

#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::pray_source {

// A source's characters: after a UTF-8 byte-order mark, or without one, UTF-8 when the bytes
// are valid UTF-8 and Windows-1252 otherwise; after a UTF-16 byte-order mark, UTF-16 of that
// byte order. Nothing when a UTF-16 text is cut in the middle of a character.
std::optional<std::u32string> decodeSourceText(bytes::ByteSpan bytes);

}  // namespace ovicraft::pray_source
