/*
 * Lets a worker thread put a question or a message to the user: the dialog is posted to the UI
 * loop while the caller blocks on a future. A prompt called on the UI thread would therefore hang
 * until a stop is requested. The loop and the dialogs are held by reference and must outlive the
 * prompts.
 */
#include "desktop/gtk_update_prompts.hpp"

#include <chrono>
#include <future>
#include <memory>

#include "errors/exception.hpp"

namespace ovicraft::desktop {

namespace {

template <class T>
T waitFor(std::future<T>& answer, const std::stop_token& stop) {
    using namespace std::chrono_literals;
    // A future cannot wait for a stop token, so it is polled; a stop is noticed within about 100
    // ms.
    while (answer.wait_for(100ms) != std::future_status::ready) {
        if (stop.stop_requested()) throw CancelledException();
    }
    return answer.get();
}

}  // namespace

update::UpdatePrompts gtkUpdatePrompts(tasks::UiLoop& loop, GtkDialogs& dialogs, std::stop_token stop) {
    update::UpdatePrompts prompts;
    prompts.ask = [&loop, &dialogs, stop](const std::string& title, const std::string& text) {
        // Shared, because the user may still answer the open dialog after a stop has ended the
        // wait.
        auto answer = std::make_shared<std::promise<bool>>();
        auto future = answer->get_future();
        loop.post([&dialogs, title, text, answer] { dialogs.ask(title, text, [answer](bool yes) { answer->set_value(yes); }); });
        return waitFor(future, stop);
    };
    prompts.tell = [&loop, &dialogs, stop](const std::string& title, const std::string& text) {
        auto dismissed = std::make_shared<std::promise<void>>();
        auto future = dismissed->get_future();
        loop.post([&dialogs, title, text, dismissed] {
            dialogs.message(text, {.title = title, .type = "error"}, [dismissed] { dismissed->set_value(); });
        });
        waitFor(future, stop);
    };
    return prompts;
}

}  // namespace ovicraft::desktop
