#pragma once

#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::sprites {

// Why the bytes are not a C16 sprite the game can load, for a message ("empty", "cut
// short: ..."); nothing when they are one. Only the header, the frame table and each
// frame's line table are read, so a file that claims huge frames is answered from its
// first bytes; pixels are not decoded.
std::optional<std::string> c16Problem(bytes::ByteSpan file);

}  // namespace ovicraft::sprites
