#pragma once

#include "state/dedur_state.hpp"

namespace ovicraft::state {

// The compile confirmation dialog as the core sees it; the window supplies it, the command
// line has none. Called on the UI loop.
class VerificationDialog {
public:
    virtual ~VerificationDialog() = default;
    // Opens the dialog over the statistics of the state.
    virtual void show(const StatePtr& state) = 0;
    // Closes the dialog when it is open (which reports a cancellation); nothing otherwise.
    virtual void close() = 0;
};

}  // namespace ovicraft::state
