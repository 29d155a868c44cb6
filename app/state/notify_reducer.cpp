/*
 * Notifies the listeners when an action narrows to a compile event, then returns the same state
 * pointer.
 */
#include "state/notify_reducer.hpp"

namespace ovicraft::state {

StatePtr notifyReducer(CompilerListeners& listeners, const StatePtr& state, const FAction& action) {
    if (const auto compileEvent = asCompileEggAction(action)) listeners.notify(*compileEvent);
    return state;
}

}  // namespace ovicraft::state
