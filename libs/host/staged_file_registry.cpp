/*
 * Keeps the paths of staged temporary files in a fixed array, so that a fatal signal's handler can
 * unlink them before the process dies. An entry's constructor claims a slot and its destructor
 * frees it, while the handler walks the slots without locks or allocation.
 */
#include "host/staged_file_registry.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace ovicraft::host {

namespace {

// FILLING marks a slot whose path is still being copied; a handler that interrupts the copy skips
// it instead of unlinking half a path.
enum SlotState : int { FREE, FILLING, HELD };

struct Slot {
    std::atomic<int> state{FREE};
    char path[MAX_STAGED_PATH + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

Slot slots[MAX_STAGED_FILES];

extern "C" void onFatalSignal(int number) { removeStagedFilesAndDieOf(number); }

}  // namespace

StagedFileEntry::StagedFileEntry(const std::string& path) {
    if (path.size() > MAX_STAGED_PATH) return;
    for (std::size_t k = 0; k < MAX_STAGED_FILES; ++k) {
        int expected = FREE;
        // The exchange lets one thread win a free slot; a loser goes on to the next.
        if (!slots[k].state.compare_exchange_strong(expected, FILLING, std::memory_order_acquire)) continue;
        std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
        // The release store publishes the copied path to whoever loads HELD with acquire.
        slots[k].state.store(HELD, std::memory_order_release);
        slot_ = static_cast<int>(k);
        return;
    }
}

StagedFileEntry::~StagedFileEntry() {
    if (slot_ >= 0) slots[slot_].state.store(FREE, std::memory_order_release);
}

void removeStagedFiles() noexcept {
    for (auto& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == HELD) ::unlink(slot.path);
    }
}

void removeStagedFilesAndDieOf(int number) noexcept {
    removeStagedFiles();
    // Without the default action, the raise would enter the handler again.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
    // The signal is blocked while its handler runs; raised now, it ends the process on return.
    ::raise(number);
}

void removeStagedFilesOnFatalSignals() {
    for (const int number : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0) continue;
        // An ignored signal (nohup, a shell's background job) stays ignored, and a handler
        // someone else set is left to them.
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace ovicraft::host
