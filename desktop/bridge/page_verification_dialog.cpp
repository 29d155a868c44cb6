#include "desktop/bridge/page_verification_dialog.hpp"

#include "desktop/bridge/state_json.hpp"
#include "desktop/bridge/verification_creatures.hpp"

#include "compile/files_outside_project.hpp"
#include "errors/cancellation.hpp"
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

// Body data that cannot be read gives no warnings here: the attachment check tells those files.
nlohmann::json bodyDataOf(const state::DedurState& state, const std::stop_token& stop) {
    try {
        return verificationBodyData(state, stop);
    } catch (const Exception&) {
        return nlohmann::json::array();
    }
}

// Rows whose files cannot be listed show no pictures; the dialog itself stands.
nlohmann::json creaturesOf(const state::DedurState& state, const std::vector<compile::AgeGenderStats>& stats,
                           const std::stop_token& stop) {
    try {
        return verificationCreatures(state, stats, stop);
    } catch (const Exception&) {
        return nlohmann::json::array();
    }
}

}  // namespace

PageVerificationDialog::PageVerificationDialog(tasks::UiLoop& loop, tasks::TaskRunner& tasks)
    : loop_(loop), tasks_(tasks) {}

void PageVerificationDialog::connect(EmitEvent emit) { shared_->emit = std::move(emit); }

void PageVerificationDialog::show(const state::StatePtr& state) {
    shared_->open = true;
    const auto generation = ++shared_->generation;
    shared_->stop.request_stop();
    shared_->stop = std::stop_source();
    std::weak_ptr<Shared> weak = shared_;
    // Pushes an event of this opening, unless the dialog was closed or opened again since.
    const auto push = [&loop = loop_, weak, generation](std::string event, nlohmann::json data) {
        loop.post([weak, generation, event = std::move(event), data = std::move(data)] {
            const auto shared = weak.lock();
            if (!shared || !shared->open || shared->generation != generation || !shared->emit) return;
            shared->emit(event, data);
        });
    };
    tasks_.start([push, generation, state, stop = shared_->stop.get_token()] {
        const auto stats = statsOf(state);
        push("verification.show",
             nlohmann::json{{"stats", statsToJson(stats)}, {"outside", outsideOf(state)}, {"generation", generation}});
        // The table goes first: what reads the slot's files follows it.
        push("verification.bodyData", nlohmann::json{{"warnings", bodyDataOf(*state, stop)}, {"generation", generation}});
        push("verification.creatures",
             nlohmann::json{{"creatures", creaturesOf(*state, stats, stop)}, {"generation", generation}});
    });
}

void PageVerificationDialog::close() {
    if (!shared_->open) return;
    shared_->open = false;
    ++shared_->generation;
    shared_->stop.request_stop();
    if (shared_->emit) shared_->emit("verification.close", nullptr);
}

}  // namespace ovicraft::desktop
