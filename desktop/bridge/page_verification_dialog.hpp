#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>

#include "desktop/bridge/page_event.hpp"
#include "state/verification_dialog.hpp"
#include "tasks/task_runner.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// The compile confirmation dialog as the core sees it, shown by the page: `show` works out
// the state's statistics in a task and then pushes "verification.show" {stats, outside,
// generation} (outside: the files the egg would attach that lead outside the project folder),
// then from the same task "verification.bodyData" {warnings, generation} and
// "verification.creatures" {creatures, generation} (see verification_creatures.hpp), which
// read the slot's files and so come after the table;
// `close` pushes "verification.close" when the dialog is open. The store takes it at its
// construction, before the bridge exists: the bridge connects it to the page later, and
// until then (no page to show a dialog) its events go nowhere. UI loop only.
class PageVerificationDialog final : public state::VerificationDialog {
public:
    PageVerificationDialog(tasks::UiLoop& loop, tasks::TaskRunner& tasks);

    void connect(EmitEvent emit);

    void show(const state::StatePtr& state) override;
    void close() override;

    bool isOpen() const { return shared_->open; }

private:
    // Shared with the statistics tasks, which may outlive the dialog.
    struct Shared {
        bool open = false;
        // Moves on at every show and close, so that statistics worked out for an earlier
        // opening are not shown.
        std::uint64_t generation = 0;
        // Stops the task of the opening shown, whose pictures nobody will see once it closes.
        std::stop_source stop;
        EmitEvent emit;
    };

    tasks::UiLoop& loop_;
    tasks::TaskRunner& tasks_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace ovicraft::desktop
