#pragma once

#include "bytes/bytes.hpp"
#include "cob/c2_cob.hpp"

namespace ovicraft::cob {

// Reads a C2 COB: `cob2`, then blocks of a type, a size and that many bytes. Each block is read
// within its size; a block that runs past the end of the file or whose fields run past the end
// of the block fails with a CobException naming the block and the byte offset. Read past with
// a warning instead: blocks of an unknown type, non-zero reserved bytes, bytes left over in a
// block after its fields, and a `file` block whose data ends before its block does.
C2Cob readC2Cob(bytes::ByteSpan file);

}  // namespace ovicraft::cob
