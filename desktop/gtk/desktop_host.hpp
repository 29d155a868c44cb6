#pragma once

#include <atomic>
#include <thread>

#include "desktop/bridge/dialog_service.hpp"
#include "desktop/bridge/window_service.hpp"
#include "host/headless_host.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// The host as the application core sees it in the window: the headless host's files,
// scope and native commands, with the window's message box and title. The core calls these
// from background tasks; the dialog is shown on the UI loop and the task waits for it.
class DesktopHost final : public host::HeadlessHost {
public:
    DesktopHost(host::HostFolders folders, tasks::UiLoop& loop);

    // Set once the window exists, before the core runs.
    void attach(DialogService& dialogs, WindowService& window);

    // Waits until the box is dismissed when called from a task; from the UI loop it cannot
    // wait, so the box is shown and the call returns at once.
    void message(const std::string& text, const host::MessageOptions& options) override;
    void setTitle(const std::string& title) override;

    // The window is gone: tasks waiting for a message box stop waiting.
    void close() { closing_ = true; }

private:
    tasks::UiLoop& loop_;
    std::thread::id uiThread_ = std::this_thread::get_id();
    DialogService* dialogs_ = nullptr;
    WindowService* window_ = nullptr;
    std::atomic<bool> closing_ = false;
};

}  // namespace ovicraft::desktop
