#pragma once

#include "bytes/bytes.hpp"
#include "pray/pray_file.hpp"

namespace ovicraft::pray {

// Reads a whole PRAY file. No length in the file is trusted: a block that runs past the
// end, compressed data that does not inflate to its stated length, or tags that do not
// fit their block fail with a PrayException naming the block.
PrayFile readPrayFile(bytes::ByteSpan file);

// The tags of one tag block's (uncompressed) data; PrayException when they do not fit.
PrayFileTags parseTagBlockData(bytes::ByteSpan data);

}  // namespace ovicraft::pray
