#pragma once

#include <string>
#include <vector>

#include "state/dedur_state.hpp"

namespace ovicraft::state {

// The project files an egg of the state's slot would attach: the slot's sprites (every
// sprite without a slot) and its ATT files; nothing without a folder or a sprite list.
std::vector<std::string> projectAttachments(const DedurState& state);

}  // namespace ovicraft::state
