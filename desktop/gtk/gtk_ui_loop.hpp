#pragma once

#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// The UI loop of the window: GLib's default main context, which GTK and WebKit run on.
class GtkUiLoop final : public tasks::UiLoop {
public:
    void post(std::function<void()> work) override;
};

}  // namespace ovicraft::desktop
