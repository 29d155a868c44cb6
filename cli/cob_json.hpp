#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cob/c1_cob.hpp"
#include "cob/c2_cob.hpp"

namespace ovicraft::cli {

// The COB's texts as UTF-8: valid UTF-8 kept, anything else read as Windows-1252.
std::string cobText(const std::string& stored);

// "image", "sound" or "unknown": what a C2 dependency or file type stands for.
std::string c2FileKind(std::uint16_t type);

// Everything a C1 COB holds, its scripts' text included, its picture's pixels left out. An RCB
// (`removal`) calls its install scripts removal scripts.
nlohmann::json c1CobJson(const cob::C1Cob& cob, bool removal);

// Everything a C2 COB holds, its scripts' text included, its thumbnails' pixels left out and
// each attached file given by its size and SHA-256.
nlohmann::json c2CobJson(const cob::C2Cob& cob);

}  // namespace ovicraft::cli
