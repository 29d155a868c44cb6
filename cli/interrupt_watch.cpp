#include "cli/interrupt_watch.hpp"

#include <atomic>

namespace ovicraft::cli {

namespace {

std::atomic<bool> interruptedFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void noteInterrupt(int) { interruptedFlag.store(true); }

}  // namespace

InterruptWatch::InterruptWatch() {
    interruptedFlag.store(false);
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // The first Ctrl-C asks for a clean stop; the handler then falls back to the default.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &previous_, nullptr); }

bool InterruptWatch::interrupted() const { return interruptedFlag.load(); }

}  // namespace ovicraft::cli
