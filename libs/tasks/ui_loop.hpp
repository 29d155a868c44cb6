#pragma once

#include <functional>

namespace ovicraft::tasks {

// The thread that owns the store: every dispatch, every subscriber and every window call run
// on it. Background tasks never touch the store themselves; they post the dispatch here.
class UiLoop {
public:
    virtual ~UiLoop() = default;

    // Schedules `work` to run on the loop's thread, after what is already queued. Safe from
    // any thread, the loop's own included.
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace ovicraft::tasks
