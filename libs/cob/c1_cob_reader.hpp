#pragma once

#include "bytes/bytes.hpp"
#include "cob/c1_cob.hpp"

namespace ovicraft::cob {

// Reads a C1 COB (or RCB). Every length is checked against what is left of the file before
// anything is taken; a file cut short, a version other than 1, a picture wider or taller than
// MAX_C1_PICTURE_SIDE or a second width field that is neither 0 nor the width fails with a
// CobException naming the field and its byte offset. A sprinkle flag above 1 and bytes after
// the description are read past with a warning.
C1Cob readC1Cob(bytes::ByteSpan file);

}  // namespace ovicraft::cob
