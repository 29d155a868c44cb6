#pragma once

#include <memory>
#include <mutex>
#include <stop_token>

#include "project/project_file_system_holder.hpp"
#include "state/store_types.hpp"
#include "tasks/task_runner.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::state {

// The store's first middleware: a newly chosen folder, or a refresh, starts a scan of the
// project's sprite files in the background, whose result comes back as a
// SetProjectRootAction with the list. The latest choice wins: a new scan, or any other root
// action that reaches the state, cancels the scan under way, whose result is then never
// dispatched.
class ProjectScanner {
public:
    ProjectScanner(tasks::UiLoop& loop, tasks::TaskRunner& tasks,
                   std::shared_ptr<project::ProjectFileSystemHolder> projectFiles);

    FAction filesListMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch, const Next& next);

private:
    void startScan(const std::string& folder, const Dispatch& dispatch);
    void cancelScan();

    tasks::UiLoop& loop_;
    tasks::TaskRunner& tasks_;
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles_;
    std::mutex mutex_;
    std::stop_source current_;
};

}  // namespace ovicraft::state
