/*
 * Tells the COB formats apart by their leading bytes, checking the length before looking at them.
 */
#include "cob/cob_kind.hpp"

namespace ovicraft::cob {

CobKind cobKindOf(bytes::ByteSpan head) {
    if (head.size() >= 4 && head[0] == 'c' && head[1] == 'o' && head[2] == 'b' && head[3] == '2') return CobKind::C2;
    if (head.size() >= 2 && head[0] == 1 && head[1] == 0) return CobKind::C1;
    return CobKind::None;
}

}  // namespace ovicraft::cob
