#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ovicraft::tasks {

// A small fixed pool of background threads for the host's asynchronous work. Tasks
// still queued when the pool is destroyed are run before it goes. A task's failure never
// ends the process: a cancellation passes silently, any other failure is logged as an
// error, and the pool goes on with the next task.
class TaskPool {
public:
    explicit TaskPool(unsigned threads = 2);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void post(std::function<void()> task);

private:
    void run(const std::stop_token& stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::jthread> threads_;
};

}  // namespace ovicraft::tasks
