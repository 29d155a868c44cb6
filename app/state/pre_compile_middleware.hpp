#pragma once

#include "state/store_types.hpp"
#include "state/verification_dialog.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::state {

// The third middleware: a request for verification opens the confirmation dialog over the
// state as it was (later, from the loop) and goes no further; every other action closes the
// dialog when it is open and passes on. Without a dialog (the command line) it only passes
// actions on and consumes verification requests.
class PreCompileMiddleware {
public:
    PreCompileMiddleware(tasks::UiLoop& loop, VerificationDialog* dialog) : loop_(loop), dialog_(dialog) {}

    FAction preCompileMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch, const Next& next);

private:
    tasks::UiLoop& loop_;
    VerificationDialog* dialog_;
};

}  // namespace ovicraft::state
