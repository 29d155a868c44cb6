#include "cli/cli_session.hpp"

#include "cli/cli_command.hpp"
#include "cli/cli_host.hpp"
#include "state/project_scan.hpp"
#include "text/string_util.hpp"

namespace ovicraft::cli {

CliSession::CliSession() : projectFiles_(std::make_shared<project::ProjectFileSystemHolder>(cliHost())) {
    store_ = std::make_unique<core::DedurStore>(core::AppServices{loop_, tasks_, projectFiles_, nullptr});
    unsubscribe_ = store_->subscribe([this](const state::StatePtr& state, const state::Dispatch& dispatch) {
        state_ = state;
        dispatch_ = dispatch;
    });
}

CliSession::~CliSession() = default;

void CliSession::openProject(const std::string& folder, const std::stop_token& stop, bool followLinksOut) {
    cliHost().scope().allowDirectory(folder, true);
    projectFiles_->setProjectRoot(folder);
    const auto fs = projectFiles_->vfs();
    // Asked of the host itself: a folder that cannot be reached (its path too long, a parent
    // that cannot be read) is told as what it is, not as a folder that is not there.
    if (!cliHost().exists(folder)) throw Exception(folder + ": no such folder");
    if (!fs->isDirectory(folder)) throw Exception(folder + ": not a folder");
    // The scan a chosen folder starts, run here so that its failure reaches the user.
    auto scan = state::scanSpriteFiles(*fs, folder, stop, followLinksOut);
    skipped_ = std::move(scan.skipped);
    dispatch(state::SetProjectRootAction{folder, std::move(scan.files)});
}

void CliSession::dispatch(state::FAction action) {
    dispatch_(std::move(action));
    loop_.runUntilIdle();
}

std::string slotText(const genome::BreedSlot& slot) { return std::to_string(slot.genus) + slot.breed; }

genome::BreedSlot parseSlot(const std::string& text, std::string_view option) {
    const auto lower = text::toLowerAscii(text);
    const bool valid = lower.size() == 2 && lower[0] >= '0' && lower[0] <= '3' &&
                       ((lower[1] >= 'a' && lower[1] <= 'z') || (lower[1] >= '0' && lower[1] <= '9'));
    if (!valid) {
        throw UsageError(std::string(option) + " '" + text +
                         "' is not a breed slot: expected a genus digit 0 to 3 and a breed letter, e.g. 0a");
    }
    return {lower[0] - '0', lower[1]};
}

std::string slotList(const std::vector<genome::BreedSlot>& slots) {
    std::string text;
    for (const auto& slot : slots) text += (text.empty() ? "" : ", ") + slotText(slot);
    return text;
}

}  // namespace ovicraft::cli
