#pragma once

#include <gtk/gtk.h>

#include "desktop/bridge/dialog_service.hpp"

namespace ovicraft::desktop {

// The real dialogs: GTK's native file choosers (a portal's when the desktop has one) and
// message boxes, modal on the window, answered through their response signals (never a
// nested loop of their own).
class GtkDialogs final : public DialogService {
public:
    explicit GtkDialogs(GtkWindow* parent) : parent_(parent) {}

    void open(const host::OpenDialogOptions& options,
              std::function<void(std::optional<std::vector<std::string>>)> done) override;
    void save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override;
    void message(const std::string& text, const host::MessageOptions& options, std::function<void()> done) override;

    // Asks a yes/no question; `done` gets the answer.
    void ask(const std::string& title, const std::string& text, std::function<void(bool)> done);

private:
    GtkWindow* parent_;
};

// "~/" and "~" at the start of a default folder stand for the user's home folder.
std::string expandHome(const std::string& path);

}  // namespace ovicraft::desktop
