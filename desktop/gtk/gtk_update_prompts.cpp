/*
 * Turns the update check's blocking questions into dialogs on the UI loop: each prompt posts its
 * dialog, whose callback fulfils a promise the calling thread waits for. The prompts hold
 * references, so the loop and the dialogs must outlive them. Calling one on the UI thread would
 * block the very loop that has to answer.
 */
#include "desktop/gtk/gtk_update_prompts.hpp"

#include <future>
#include <memory>

#include "desktop/gtk/loop_answer.hpp"

namespace ovicraft::desktop {

update::UpdatePrompts gtkUpdatePrompts(tasks::UiLoop& loop, GtkDialogs& dialogs, std::stop_token stop) {
    update::UpdatePrompts prompts;
    prompts.ask = [&loop, &dialogs, stop](const std::string& title, const std::string& text) {
        // Shared because the dialog may still answer after a stop has ended the wait.
        auto answer = std::make_shared<std::promise<bool>>();
        auto future = answer->get_future();
        loop.post([&dialogs, title, text, answer] { dialogs.ask(title, text, [answer](bool yes) { answer->set_value(yes); }); });
        return waitForLoopAnswer(future, [stop] { return stop.stop_requested(); });
    };
    prompts.tell = [&loop, &dialogs, stop](const std::string& title, const std::string& text) {
        auto dismissed = std::make_shared<std::promise<void>>();
        auto future = dismissed->get_future();
        loop.post([&dialogs, title, text, dismissed] {
            dialogs.message(text, {.title = title, .type = "error"}, [dismissed] { dismissed->set_value(); });
        });
        waitForLoopAnswer(future, [stop] { return stop.stop_requested(); });
    };
    return prompts;
}

}  // namespace ovicraft::desktop
