#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cob/c1_cob.hpp"
#include "cob/c2_cob.hpp"

namespace ovicraft::cli {

// The listing `inspect` prints of a COB: its fields, each script's size, each picture's size,
// each attached file's size and SHA-256, and what was read past with a warning. Texts from the
// file are made safe for a terminal.
void printC1CobListing(const std::string& path, std::uint64_t size, const cob::C1Cob& cob, bool removal,
                       std::ostream& out);
void printC2CobListing(const std::string& path, std::uint64_t size, const cob::C2Cob& cob, std::ostream& out);

}  // namespace ovicraft::cli
