#pragma once

#include <string_view>

#include "version/built_in_genomes.hpp"

namespace ovicraft::cli {

// Words that option values may be, shared by the commands that read them and the shell
// completion made from the command table.
using ovicraft::BUILT_IN_GENOMES;  // --genome, besides a .gen file
inline constexpr std::string_view GENUS_NAMES[] = {"norn", "grendel", "ettin", "geat"};  // genus 0 to 3

inline constexpr std::string_view GENDER_NAMES[] = {"male", "female"};
inline constexpr std::string_view FACING_NAMES[] = {"right", "left", "towards", "away"};

}  // namespace ovicraft::cli
