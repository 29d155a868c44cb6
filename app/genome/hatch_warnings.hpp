#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "genetics/genome.hpp"

namespace ovicraft::genome {

// What retargeting cannot mend in a genome, which the game or other engines would then not
// hatch as asked, one warning each, naming the genome as `shownAs`:
// - no genus gene is expressed at conception (switched on at the embryo stage, not dormant)
//   for males or for females, so the genus `genomeGenus` written for the slot never takes effect;
// - pigment genes with a "gext" extension: kept, as the game reads them, but other engines
//   refuse a genome that holds one.
std::vector<std::string> hatchWarnings(const genetics::Genome& genome, std::int32_t genomeGenus,
                                       std::string_view shownAs);

}  // namespace ovicraft::genome
