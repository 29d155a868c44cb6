#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "state/f_action.hpp"

namespace ovicraft::state {

// Who hears of compile events (the compile button's display, the status handler), each once,
// in the order they were added.
class CompilerListeners {
public:
    using Listener = std::function<void(const CompileEggAction&)>;
    using ListenerId = std::size_t;

    // Answers the function that removes the listener again.
    std::function<void()> addListener(Listener listener);
    void removeListener(ListenerId id);
    // Calls every listener in order; a listener added or removed meanwhile takes effect
    // from the next event.
    void notify(const CompileEggAction& action);

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    std::mutex mutex_;
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace ovicraft::state
