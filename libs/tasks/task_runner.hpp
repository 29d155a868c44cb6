#pragma once

#include <functional>

namespace ovicraft::tasks {

// Where background tasks run: worker threads in the program, a queue driven by hand in tests.
// A task carries its own stop token when it can be cancelled; a cancellation or a failure
// ends the task quietly for the runner (a failure is logged).
class TaskRunner {
public:
    virtual ~TaskRunner() = default;

    virtual void start(std::function<void()> task) = 0;
};

}  // namespace ovicraft::tasks
