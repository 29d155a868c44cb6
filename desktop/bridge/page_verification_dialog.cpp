#include "desktop/bridge/page_verification_dialog.hpp"

#include "desktop/bridge/state_json.hpp"

#include "compile/files_outside_project.hpp"
#include "state/project_attachments.hpp"

namespace ovicraft::desktop {

namespace {

// Statistics that cannot be read show the dialog with its empty-state note.
std::vector<compile::AgeGenderStats> statsOf(const state::StatePtr& state) {
    try {
        return state->stats()->getData().value_or(std::vector<compile::AgeGenderStats>{});
    } catch (const Exception&) {
        return {};
    }
}

// The files the egg would attach that lead outside the project folder, for the user to
// agree to; none when they cannot be told.
std::vector<std::string> outsideOf(const state::StatePtr& state) {
    try {
        const auto fs = state->projectFiles ? state->projectFiles->vfs() : nullptr;
        if (!fs || !state->projectFolder) return {};
        return compile::filesOutsideProject(*fs, *state->projectFolder, state::projectAttachments(*state));
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace

PageVerificationDialog::PageVerificationDialog(tasks::UiLoop& loop, tasks::TaskRunner& tasks)
    : loop_(loop), tasks_(tasks) {}

void PageVerificationDialog::connect(EmitEvent emit) { shared_->emit = std::move(emit); }

void PageVerificationDialog::show(const state::StatePtr& state) {
    shared_->open = true;
    const auto generation = ++shared_->generation;
    std::weak_ptr<Shared> weak = shared_;
    tasks_.start([&loop = loop_, weak, generation, state] {
        auto stats = statsToJson(statsOf(state));
        auto outside = outsideOf(state);
        loop.post([weak, generation, stats = std::move(stats), outside = std::move(outside)] {
            const auto shared = weak.lock();
            if (!shared || !shared->open || shared->generation != generation || !shared->emit) return;
            shared->emit("verification.show", nlohmann::json{{"stats", stats}, {"outside", outside}});
        });
    });
}

void PageVerificationDialog::close() {
    if (!shared_->open) return;
    shared_->open = false;
    ++shared_->generation;
    if (shared_->emit) shared_->emit("verification.close", nullptr);
}

}  // namespace ovicraft::desktop
