/*
 * Work posted from other threads waits in a mutex-guarded queue, and the thread that calls a run
 * method takes it out piece by piece through next().
 */
#include "tasks/queue_loop.hpp"

namespace ovicraft::tasks {

void QueueLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    arrived_.notify_one();
}

std::function<void()> QueueLoop::next(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (wait.count() > 0) arrived_.wait_for(lock, wait, [this] { return !queue_.empty(); });
    if (queue_.empty()) return {};
    // The piece leaves the queue before it runs, and runs after the lock is released, so work may
    // post more and a throwing piece is not run again.
    auto work = std::move(queue_.front());
    queue_.pop_front();
    return work;
}

std::size_t QueueLoop::runUntilIdle() {
    std::size_t count = 0;
    while (auto work = next(std::chrono::milliseconds(0))) {
        ++count;
        work();
    }
    return count;
}

void QueueLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds tick,
                         const std::function<void()>& onTick) {
    while (!done()) {
        if (auto work = next(tick)) {
            work();
        } else if (onTick) {
            onTick();
        }
    }
}

}  // namespace ovicraft::tasks
