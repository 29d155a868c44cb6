#include "cli/interrupt_watch.hpp"

#include <atomic>

#include "host/staged_file_registry.hpp"

namespace ovicraft::cli {

namespace {

std::atomic<bool> interruptedFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first Ctrl-C asks for a clean stop; a second one ends the process as the default
// action would, once the files being staged are removed.
extern "C" void noteInterrupt(int number) {
    if (interruptedFlag.exchange(true)) host::removeStagedFilesAndDieOf(number);
}

}  // namespace

InterruptWatch::InterruptWatch() {
    interruptedFlag.store(false);
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &previous_, nullptr); }

bool InterruptWatch::interrupted() const { return interruptedFlag.load(); }

}  // namespace ovicraft::cli
