#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "errors/exception.hpp"
#include "tasks/queue_loop.hpp"
#include "tasks/task_runner.hpp"

namespace ovicraft::testing {

// Background tasks that wait until the test runs them, on the test's own thread, so that
// every interleaving of tasks and dispatches is chosen by the test. A task's cancellation
// ends it quietly, as on the worker threads; any other failure reaches the test.
class ManualTaskRunner final : public tasks::TaskRunner {
public:
    void start(std::function<void()> task) override { queue_.push_back(std::move(task)); }

    std::size_t pending() const { return queue_.size(); }

    // Runs the oldest waiting task; false when none waits.
    bool runNext() {
        if (queue_.empty()) return false;
        auto task = std::move(queue_.front());
        queue_.pop_front();
        try {
            task();
        } catch (const CancelledException&) {
        }
        return true;
    }

    // Runs waiting tasks, and those they start, until none waits.
    void runAll() {
        while (runNext()) {
        }
    }

private:
    std::deque<std::function<void()>> queue_;
};

// Runs the loop and the tasks by turns until neither has anything left: everything that was
// started and everything that follows from it has happened.
inline void runUntilIdle(tasks::QueueLoop& loop, ManualTaskRunner& tasks) {
    while (loop.runUntilIdle() > 0 || tasks.runNext()) {
    }
}

}  // namespace ovicraft::testing
