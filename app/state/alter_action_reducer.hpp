#pragma once

#include "state/store_types.hpp"

namespace ovicraft::state {

// The store's first reducer: folds what the user changed into the state, with the automatic
// slot, head glyphs and names. Other actions leave the state as it is. Throws for a
// SetGenomeAction with a genome slot other than 0, 1 or 2.
StatePtr alterActionReducer(const StatePtr& state, const FAction& action);

}  // namespace ovicraft::state
