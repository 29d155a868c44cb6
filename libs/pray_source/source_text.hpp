#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::pray_source {

// A PRAY source or CAOS2PRAY script is a short text (files are attached by name); a larger input
// is refused.
inline constexpr std::size_t MAX_SOURCE_BYTES = std::size_t{16} << 20;

// A source's characters: after a UTF-8 byte-order mark, or without one, UTF-8 when the bytes
// are valid UTF-8 and Windows-1252 otherwise; after a UTF-16 byte-order mark, UTF-16 of that
// byte order. Nothing when a UTF-16 text is cut in the middle of a character.
std::optional<std::u32string> decodeSourceText(bytes::ByteSpan bytes);

// The characters of the source named `sourceName`; fails with PraySourceException when it is
// longer than MAX_SOURCE_BYTES or not UTF-16 after a UTF-16 byte-order mark.
std::u32string readSourceText(bytes::ByteSpan bytes, const std::string& sourceName);

}  // namespace ovicraft::pray_source
