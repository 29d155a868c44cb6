#pragma once

#include <string_view>
#include <vector>

#include "caos/caos_fault.hpp"

namespace ovicraft::caos {

// Every lexical fault of the script (Error tokens), in the order of the text. `name` names the
// script only in a CaosException for a script too large to read (checkCaosSize).
CaosFaults lexicalFaults(std::string_view text, std::string_view name);

// Every fault of the script, lexical and of block balance, in the order of their positions;
// empty when there is none.
CaosFaults checkCaos(std::string_view text, std::string_view name);

}  // namespace ovicraft::caos
