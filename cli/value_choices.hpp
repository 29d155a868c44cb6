#pragma once

#include <string_view>

namespace ovicraft::cli {

// Words that option values may be, shared by the commands that read them and the shell
// completion made from the command table.
inline constexpr std::string_view BUILT_IN_GENOMES[] = {"ex47", "cfe", "twb"};  // --genome, besides a .gen file
inline constexpr std::string_view GENUS_NAMES[] = {"norn", "grendel", "ettin", "geat"};  // genus 0 to 3

}  // namespace ovicraft::cli
