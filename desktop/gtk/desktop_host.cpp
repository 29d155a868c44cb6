/*
 * Brings message boxes and title changes to the window's services on the thread that constructed
 * the host, whichever thread asks. A call already on that thread goes straight through; others are
 * posted to the loop, and a message box also blocks its caller. Until attach has run, both do only
 * what the headless host does.
 */
#include "desktop/gtk/desktop_host.hpp"

#include <future>
#include <iostream>

#include "desktop/gtk/loop_answer.hpp"

namespace ovicraft::desktop {

DesktopHost::DesktopHost(host::HostFolders folders, tasks::UiLoop& loop)
    : HeadlessHost(std::move(folders), std::cout), loop_(loop) {}

void DesktopHost::attach(DialogService& dialogs, WindowService& window) {
    dialogs_ = &dialogs;
    window_ = &window;
}

void DesktopHost::message(const std::string& text, const host::MessageOptions& options) {
    if (!dialogs_) return HeadlessHost::message(text, options);
    if (std::this_thread::get_id() == uiThread_) {
        dialogs_->message(text, options, [] {});
        return;
    }
    // Shared with the posted callback, which may outlive this call if the wait gives up first.
    auto dismissed = std::make_shared<std::promise<void>>();
    auto waiting = dismissed->get_future();
    loop_.post([this, text, options, dismissed] { dialogs_->message(text, options, [dismissed] { dismissed->set_value(); }); });
    try {
        waitForLoopAnswer(waiting, [this] { return closing_.load(); });
    } catch (const CancelledException&) {
        // The window went away with the box: nobody is left to dismiss it.
    }
}

void DesktopHost::setTitle(const std::string& title) {
    HeadlessHost::setTitle(title);
    if (!window_) return;
    if (std::this_thread::get_id() == uiThread_) {
        window_->setTitle(title);
    } else {
        loop_.post([this, title] { window_->setTitle(title); });
    }
}

}  // namespace ovicraft::desktop
