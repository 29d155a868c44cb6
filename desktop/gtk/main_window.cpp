#include "desktop/gtk/main_window.hpp"

#include <utility>

#include "desktop/asset_table.hpp"
#include "log/log.hpp"
#include "version/version.hpp"

namespace ovicraft::desktop {

namespace {

constexpr int WINDOW_WIDTH = 960;
constexpr int WINDOW_HEIGHT = 600;

// The icons come rendered in every size the window carries (the packaged sizes up to 256, which
// X11's icon property can hold together), so none is scaled here.
void setIcon(GtkWindow* window) {
    try {
        GList* icons = nullptr;
        for (auto& icon : windowIcons()) {
            auto* owned = new WindowIcon(std::move(icon));
            GBytes* pixels = g_bytes_new_with_free_func(
                owned->rgba.data(), owned->rgba.size(), [](gpointer data) { delete static_cast<WindowIcon*>(data); },
                owned);
            icons = g_list_append(icons, gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, owned->width,
                                                                   owned->height, owned->width * 4));
            g_bytes_unref(pixels);
        }
        gtk_window_set_icon_list(window, icons);
        g_list_free_full(icons, g_object_unref);
    } catch (const std::exception& error) {
        log::Log::w(error.what());
    }
}

}  // namespace

MainWindow::MainWindow(GtkApplication* app, WebKitWebView* view)
    : app_(app), window_(GTK_WINDOW(gtk_application_window_new(app))), view_(view) {
    gtk_window_set_title(window_, std::string(APP_NAME).c_str());
    gtk_window_set_default_size(window_, WINDOW_WIDTH, WINDOW_HEIGHT);
    gtk_window_set_resizable(window_, FALSE);
    setIcon(window_);
    gtk_widget_set_size_request(GTK_WIDGET(view_), WINDOW_WIDTH, WINDOW_HEIGHT);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // The page (or a test driver) closing the view closes the window, which ends the program.
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
    gtk_widget_show_all(GTK_WIDGET(window_));
}

void MainWindow::setTitle(const std::string& title) { gtk_window_set_title(window_, title.c_str()); }

void MainWindow::requestExit(int code) {
    exitCode_ = code;
    g_application_quit(G_APPLICATION(app_));
}

}  // namespace ovicraft::desktop
