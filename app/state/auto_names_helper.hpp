#pragma once

#include <optional>
#include <string>

#include "genome/genome_file.hpp"
#include "state/dedur_state.hpp"

namespace ovicraft::state {

// The names the program makes up (with a leading ":") for the glyph files and the base genome,
// from the egg name, the genome and the genus. Names the user typed are kept.
struct AutoNamesHelper {
    // The state with its automatic names filled in or refreshed; unchanged for a blank egg name.
    static DedurState updateAutoNames(DedurState state);

    // ":spotted_norn_male_glyph" for "Spotted Norn".
    static std::string autoGlyphName(const std::string& eggName, bool male);
    // ":norn.spotted.cfe.gen" for "Spotted Norn", genus 0 and "resource:genomes/cfe.gen".
    static std::string autoGenomeName(const std::string& eggName, std::int32_t genomeGenus,
                                      const std::string& genomeFilepath);
};

}  // namespace ovicraft::state
