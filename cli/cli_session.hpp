#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/dedur_store.hpp"
#include "project/project_file_system_holder.hpp"
#include "state/project_scan.hpp"
#include "state/store_types.hpp"
#include "tasks/queue_loop.hpp"
#include "tasks/thread_task_runner.hpp"

namespace ovicraft::cli {

// The application core as a command drives it: the one store on a loop that this thread
// runs, background tasks on worker threads, and the project file system over the command
// line's host. A command dispatches the actions the window's controls would dispatch.
class CliSession {
public:
    CliSession();
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Grants the folder (and everything below it) as a folder chooser would, lists its
    // sprite files and dispatches the folder with that list. Fails when it is not a folder;
    // CancelledException when `stop` asks. Folder links out of the project are followed only
    // when `followLinksOut`.
    void openProject(const std::string& folder, const std::stop_token& stop = {}, bool followLinksOut = false);
    // What the sprite listing left out, and why.
    const std::vector<state::SkippedFile>& skippedFiles() const { return skipped_; }

    void dispatch(state::FAction action);
    const state::StatePtr& state() const { return state_; }

    tasks::QueueLoop& loop() { return loop_; }
    core::DedurStore& store() { return *store_; }
    project::ProjectFileSystemHolder& projectFiles() { return *projectFiles_; }

private:
    tasks::QueueLoop loop_;
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles_;
    std::unique_ptr<core::DedurStore> store_;
    state::StatePtr state_;
    state::Dispatch dispatch_;
    std::function<void()> unsubscribe_;
    std::vector<state::SkippedFile> skipped_;
    // Last, so that it goes first: the tasks under way finish while everything they use exists.
    tasks::ThreadTaskRunner tasks_;
};

// "0a" for genus 0, breed a.
std::string slotText(const genome::BreedSlot& slot);
// A slot as typed: a genus digit 0 to 3 and a breed letter or digit ("0a"). UsageError otherwise,
// naming the option it was given to.
genome::BreedSlot parseSlot(const std::string& text, std::string_view option = "--slot");
// "0a, 0b"
std::string slotList(const std::vector<genome::BreedSlot>& slots);

}  // namespace ovicraft::cli
