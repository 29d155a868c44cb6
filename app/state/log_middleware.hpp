#pragma once

#include "state/store_types.hpp"

namespace ovicraft::state {

// Logs "Action: {action}" in the action's text form and passes the action on.
FAction logMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch, const Next& next);

}  // namespace ovicraft::state
