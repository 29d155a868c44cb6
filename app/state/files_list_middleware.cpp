#include "state/files_list_middleware.hpp"

#include <variant>

#include "errors/cancellation.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "state/project_scan.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

ProjectScanner::ProjectScanner(tasks::UiLoop& loop, tasks::TaskRunner& tasks,
                               std::shared_ptr<project::ProjectFileSystemHolder> projectFiles)
    : loop_(loop), tasks_(tasks), projectFiles_(std::move(projectFiles)) {}

FAction ProjectScanner::filesListMiddleware(const StatePtr& state, FAction action, const Dispatch& dispatch,
                                            const Next& next) {
    const auto* setRoot = std::get_if<SetProjectRootAction>(&action);
    const auto current = state ? state->projectFolder : std::nullopt;
    const auto folder = setRoot ? setRoot->path : current;
    const bool hasFolder = folder && !text::isBlank(*folder);
    const bool scanDue = hasFolder && (std::holds_alternative<RequestRefresh>(action) ||
                                       (setRoot && setRoot->path != current && !setRoot->spriteFiles));
    if (scanDue) {
        startScan(*folder, dispatch);
        return NoOp{};
    }
    // Any other root reaches the state now, so it is the user's latest choice: a scan still
    // under way was asked for earlier and must not replace it when it ends.
    if (setRoot) cancelScan();
    return next(state, std::move(action), dispatch);
}

void ProjectScanner::cancelScan() {
    std::lock_guard lock(mutex_);
    current_.request_stop();
}

void ProjectScanner::startScan(const std::string& folder, const Dispatch& dispatch) {
    std::stop_token stop;
    {
        std::lock_guard lock(mutex_);
        current_.request_stop();
        current_ = std::stop_source();
        stop = current_.get_token();
    }
    tasks_.start([files = projectFiles_, &loop = loop_, folder, dispatch, stop] {
        const auto fs = files ? files->vfs() : nullptr;
        if (!fs) return;
        std::vector<std::string> sprites;
        try {
            auto scan = scanSpriteFiles(*fs, folder, stop);
            for (const auto& skipped : scan.skipped) {
                log::Log::w("Skipped \"" + skipped.path + "\": " + skipped.reason);
            }
            sprites = std::move(scan.files);
        } catch (const CancelledException&) {
            throw;
        } catch (const std::exception& failure) {
            log::Log::eWith(log::LOG_CONSOLE, [&] {
                return "Failed to list the sprite files of " + folder + "; " + describeFailure(failure) + "\n" +
                       causeTrace(failure);
            });
            // The author sees why the folder offers no slot, not merely that it offers none.
            const auto reason = rootCauseMessage(failure);
            log::Log::e("Cannot read the project folder: " +
                        (text::isBlank(reason) ? std::string("it could not be listed") : reason));
            return;
        }
        throwIfCancelled(stop);
        loop.post([dispatch, stop, action = SetProjectRootAction{folder, std::move(sprites)}] {
            // A newer scan may have been asked for after this result was posted: only the
            // latest folder's files may reach the state.
            if (stop.stop_requested()) return;
            dispatch(action);
        });
    });
}

}  // namespace ovicraft::state
