#pragma once

#include <stop_token>

#include "desktop/gtk/gtk_dialogs.hpp"
#include "desktop/update/update_check.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// The update check's questions as the window's own dialogs: shown on the UI loop while the
// check's thread waits for the answer (or for the stop, which raises CancelledException).
update::UpdatePrompts gtkUpdatePrompts(tasks::UiLoop& loop, GtkDialogs& dialogs, std::stop_token stop);

}  // namespace ovicraft::desktop
