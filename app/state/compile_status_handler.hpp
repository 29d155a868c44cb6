#pragma once

#include <memory>

#include "host/window_port.hpp"
#include "project/project_file_system_holder.hpp"
#include "state/f_action.hpp"
#include "tasks/task_runner.hpp"

namespace ovicraft::state {

// Tells the user how a compile went: progress and status log lines, and a message box for a
// failure. Added to the compiler listeners when the application starts.
class CompileStatusHandler {
public:
    CompileStatusHandler(tasks::TaskRunner& tasks, host::WindowPort& host,
                         std::shared_ptr<project::ProjectFileSystemHolder> projectFiles);

    void onCompileEggAction(const CompileEggAction& action);

private:
    // In a task: whether the project file system has the written file.
    void checkOutput(const std::string& outputFile);
    void reportFailure(const std::string& message, const std::exception_ptr& cause);

    tasks::TaskRunner& tasks_;
    host::WindowPort& host_;
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles_;
};

}  // namespace ovicraft::state
