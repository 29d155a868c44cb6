#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/bridge/window_service.hpp"

namespace ovicraft::desktop {

// The one window: 960 by 600 logical pixels, not resizable, titled "Ovicraft" with the
// compiled-in icon, holding the page's view.
class MainWindow final : public WindowService {
public:
    MainWindow(GtkApplication* app, WebKitWebView* view);

    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }
    // The code the program ends with: 0, or what the page asked for.
    int exitCode() const { return exitCode_; }

    void setTitle(const std::string& title) override;
    void requestExit(int code) override;

private:
    GtkApplication* app_;
    GtkWindow* window_;
    WebKitWebView* view_;
    int exitCode_ = 0;
};

}  // namespace ovicraft::desktop
