#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "compile/compile_data.hpp"
#include "compile/compile_progress.hpp"
#include "project/project_file_system_holder.hpp"
#include "state/store_types.hpp"
#include "tasks/task_runner.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::core {

// One compile's cancellable job: what the PRAY compiler is handed as its cancellation context.
class CompileJob {
public:
    void cancel(const std::string& reason);
    std::stop_token token() const { return source_.get_token(); }
    // Why the job was cancelled; empty while it was not.
    std::string cancelReason() const;

    // Whether the job's task has ended, and whether its output took the old file's place: a
    // cancel can come after that, and whoever asked for it must then say the file was written.
    bool finished() const { return finished_; }
    bool wroteOutput() const { return wroteOutput_; }
    // Told by the job's task.
    void noteWritten() { wroteOutput_ = true; }
    void noteFinished() { finished_ = true; }

private:
    std::atomic<bool> finished_{false};
    std::atomic<bool> wroteOutput_{false};
    std::stop_source source_;
    mutable std::mutex mutex_;
    std::string reason_;
};

// The store's last middleware: a compile request starts the compile in the background,
// which reports back through compile events; a cancel request cancels the job under way.
class EggCompiler {
public:
    EggCompiler(tasks::UiLoop& loop, tasks::TaskRunner& tasks,
                std::shared_ptr<project::ProjectFileSystemHolder> projectFiles);

    state::FAction compileMiddleware(const state::StatePtr& state, state::FAction action,
                                     const state::Dispatch& dispatch, const state::Next& next);

    bool isCompiling() const { return *isCompiling_; }
    // The job of the compile under way or last run; none before the first compile.
    std::shared_ptr<CompileJob> currentJob() const;

    // Hears the phases of every compile (on the compile's thread).
    void setProgressListener(compile::CompileProgressListener listener);

private:
    void startCompile(const state::StatePtr& state, const state::RequestCompileAction& request,
                      const state::Dispatch& dispatch);

    tasks::UiLoop& loop_;
    tasks::TaskRunner& tasks_;
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles_;
    // Shared with the compile tasks, which may outlive this object.
    std::shared_ptr<std::atomic<bool>> isCompiling_ = std::make_shared<std::atomic<bool>>(false);
    mutable std::mutex mutex_;
    std::shared_ptr<CompileJob> job_;
    compile::CompileProgressListener progress_;
};

}  // namespace ovicraft::core
