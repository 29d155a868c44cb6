#pragma once

#include <string>

#include "bytes/bytes.hpp"
#include "pray_source/pray_source.hpp"
#include "pray_source/source_text.hpp"

namespace ovicraft::pray_source {

// Reads a PRAY source: the language marker "en-GB", then `group TYPE "Name"` lines each
// followed by their tags (`"Key" 5`, `"Key" "text"`, `"Key" @ "file"`), and `inline TYPE "Name"
// "file"` lines, in any layout. Block types are four letters, digits, '-', '_' or '.'; integers
// are signed 32-bit. No file is opened: `@` and `inline` names are returned as written.
// Fails with PraySourceException, naming `sourceName`, the line and the column, at the first
// fault; a tag given twice in one group is a warning.
PraySource parsePraySource(bytes::ByteSpan bytes, const std::string& sourceName);

}  // namespace ovicraft::pray_source
