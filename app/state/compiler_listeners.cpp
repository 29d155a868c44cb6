/*
 * Keeps the compile listeners in a list guarded by a mutex and calls them in order.
 */
#include "state/compiler_listeners.hpp"

#include <algorithm>

namespace ovicraft::state {

std::function<void()> CompilerListeners::addListener(Listener listener) {
    std::lock_guard lock(mutex_);
    const auto id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return [this, id] { removeListener(id); };
}

void CompilerListeners::removeListener(ListenerId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void CompilerListeners::notify(const CompileEggAction& action) {
    // The calls run on a copy, outside the lock, so a listener may add or remove listeners without
    // a deadlock.
    std::vector<Entry> listeners;
    {
        std::lock_guard lock(mutex_);
        listeners = listeners_;
    }
    for (const auto& entry : listeners) entry.listener(action);
}

}  // namespace ovicraft::state
