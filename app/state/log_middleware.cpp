#include "state/log_middleware.hpp"

#include "log/log.hpp"

namespace ovicraft::state {

FAction logMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch, const Next& next) {
    // A scan result's text lists every sprite: made only when the line is written.
    log::Log::i([&action] { return "Action: " + toString(action); });
    return next(state, std::move(action), dispatch);
}

}  // namespace ovicraft::state
