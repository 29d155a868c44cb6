#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "tasks/ui_loop.hpp"

namespace ovicraft::tasks {

// A UI loop on a plain queue, for the command line and the tests: whoever owns it runs the
// queued work on its own thread. A failure of the work propagates to that caller.
class QueueLoop final : public UiLoop {
public:
    void post(std::function<void()> work) override;

    // Runs the queued work, and whatever it posts in turn, until the queue is empty.
    // Answers how many pieces of work ran.
    std::size_t runUntilIdle();

    // Runs work as it arrives until `done()` holds (checked after each piece of work and at
    // least every `tick`, when `onTick` is called too, e.g. to notice a signal).
    void runUntil(const std::function<bool()>& done, std::chrono::milliseconds tick = std::chrono::milliseconds(50),
                  const std::function<void()>& onTick = {});

private:
    // The next piece of work, waiting up to `wait` for one; empty when none came.
    std::function<void()> next(std::chrono::milliseconds wait);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace ovicraft::tasks
