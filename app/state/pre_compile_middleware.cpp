#include "state/pre_compile_middleware.hpp"

namespace ovicraft::state {

FAction PreCompileMiddleware::preCompileMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch,
                                                   const Next& next) {
    if (std::holds_alternative<RequestCompileWithVerificationAction>(action)) {
        // The dialog opens after this dispatch, over the state the request was made in.
        if (dialog_ != nullptr) loop_.post([dialog = dialog_, state] { dialog->show(state); });
        return NoOp{};
    }
    if (dialog_ != nullptr) dialog_->close();
    return next(state, std::move(action), dispatch);
}

}  // namespace ovicraft::state
