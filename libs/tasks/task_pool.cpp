/*
 * Posted tasks go into one locked queue that a fixed set of worker threads empties from the front,
 * running each task behind a guard that stops its exceptions.
 */
#include "tasks/task_pool.hpp"

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"

namespace ovicraft::tasks {

namespace {

// An exception leaving a thread's function would end the process.
void runGuarded(const std::function<void()>& task) {
    try {
        task();
    } catch (const CancelledException&) {
    } catch (const std::exception& failure) {
        log::Log::e("Background task failed; " + describeFailure(failure));
    } catch (...) {
        log::Log::e("Background task failed; unknown failure");
    }
}

}  // namespace

TaskPool::TaskPool(unsigned threads) {
    // At least one thread is started, so a pool asked for 0 threads still runs its tasks.
    for (unsigned k = 0; k < std::max(threads, 1u); ++k) {
        threads_.emplace_back([this](std::stop_token stop) { run(stop); });
    }
}

TaskPool::~TaskPool() {
    // Every thread is told to stop before clear() joins the first one, so they drain the queue
    // together.
    for (auto& thread : threads_) thread.request_stop();
    wake_.notify_all();
    threads_.clear();
}

void TaskPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskPool::run(const std::stop_token& stop) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            // A stop request ends the wait even while tasks are queued, so only an empty queue
            // lets the thread leave.
            if (queue_.empty()) return;  // stopping, nothing left
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        runGuarded(task);
    }
}

}  // namespace ovicraft::tasks
