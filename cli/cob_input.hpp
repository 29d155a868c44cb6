#pragma once

#include <optional>
#include <string>

#include "bytes/byte_source.hpp"
#include "cob/c1_cob.hpp"
#include "cob/c2_cob.hpp"

namespace ovicraft::cli {

// A COB file as read: C1 (an RCB when its name ends in .rcb) or C2.
struct ReadCobFile {
    std::optional<cob::C1Cob> c1;
    std::optional<cob::C2Cob> c2;
    bool removal = false;
};

// Whether `path` names an RCB (its extension .rcb in any case).
bool isRcbName(const std::string& path);

// The COB that `file` holds, told by its content: `cob2` begins a C2 COB, version 1 a C1 COB
// when the rest reads as one. Nothing, the file moved back to its start, when it is neither, so
// that it can be read as something else; a file that begins as a C1 COB but does not read as
// one is also nothing, unless its name ends in .cob or .rcb. Fails with a CobException that
// names `path` for a damaged COB or one larger than cob::MAX_COB_FILE_SIZE.
std::optional<ReadCobFile> readCobFile(bytes::ByteSource& file, const std::string& path);

}  // namespace ovicraft::cli
