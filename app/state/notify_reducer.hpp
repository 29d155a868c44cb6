#pragma once

#include "state/compiler_listeners.hpp"
#include "state/store_types.hpp"

namespace ovicraft::state {

// The store's second reducer: hands every compile event to the listeners; the state stays.
StatePtr notifyReducer(CompilerListeners& listeners, const StatePtr& state, const FAction& action);

}  // namespace ovicraft::state
