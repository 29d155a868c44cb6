#pragma once

#include "bytes/bytes.hpp"

namespace ovicraft::cob {

enum class CobKind { None, C1, C2 };

// What the first bytes of a file say it is: `cob2` for a C2 COB, version 1 (`01 00`) for a C1
// COB or RCB. Only a reading of the whole file tells whether a C1 guess holds.
CobKind cobKindOf(bytes::ByteSpan head);

}  // namespace ovicraft::cob
