#pragma once

#include "tasks/task_pool.hpp"
#include "tasks/task_runner.hpp"

namespace ovicraft::tasks {

// Runs tasks on a small pool of worker threads. Destroying the runner waits for the tasks
// under way and runs those still queued, so objects they use must outlive it.
class ThreadTaskRunner final : public TaskRunner {
public:
    explicit ThreadTaskRunner(unsigned threads = 2) : pool_(threads) {}

    void start(std::function<void()> task) override { pool_.post(std::move(task)); }

private:
    TaskPool pool_;
};

}  // namespace ovicraft::tasks
