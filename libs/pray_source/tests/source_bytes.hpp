#pragma once

#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::pray_source::testing {

// A source's text as the bytes a file holds.
inline bytes::Bytes bytesOf(const std::string& text) { return bytes::Bytes(text.begin(), text.end()); }

}  // namespace ovicraft::pray_source::testing
