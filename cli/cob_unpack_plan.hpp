#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "cob/c1_cob.hpp"
#include "cob/c2_cob.hpp"

namespace ovicraft::cli {

// The name of the JSON description an unpack writes beside a COB's files.
inline constexpr const char* COB_DESCRIPTION_NAME = "cob.json";

struct CobOutputFile {
    std::string name;  // a safe file name (agent::UnpackNames)
    bytes::Bytes data;
};

// An RCB found beside a C1 COB: its file name (no folder) and what it holds.
struct RcbBeside {
    std::string fileName;
    cob::C1Cob cob;
};

// Every file an unpack of a C1 COB writes: each script as it is stored (commas and all) in a
// .cos file, the picture as a PNG and as a one-frame SPR, the removal scripts of an RCB beside
// it, and last COB_DESCRIPTION_NAME, naming the file each of them went to. `removal` says the
// COB is itself an RCB. No I/O.
std::vector<CobOutputFile> planC1CobUnpack(const cob::C1Cob& cob, bool removal, const std::optional<RcbBeside>& rcb);

// The same for a C2 COB: each agent's scripts, its thumbnail as a PNG and a one-frame S16
// (5-6-5), every attached file under its own (safe) name, and the description last.
std::vector<CobOutputFile> planC2CobUnpack(const cob::C2Cob& cob);

}  // namespace ovicraft::cli
