#include "desktop/gtk/main_window.hpp"

#include "desktop/asset_table.hpp"
#include "log/log.hpp"
#include "version/version.hpp"

namespace ovicraft::desktop {

namespace {

constexpr int WINDOW_WIDTH = 960;
constexpr int WINDOW_HEIGHT = 600;

// The sizes the package installs. X11 carries a window's icons in one property that GTK 3 caps
// at 262,144 words: the 512-pixel picture alone is over it and would be dropped silently, so the
// window gets the installed sizes up to 256, scaled from it, which together stay well under the cap.
constexpr int PACKAGED_ICON_SIZES[] = {OVICRAFT_ICON_SIZES};
constexpr int LARGEST_WINDOW_ICON = 256;

void setIcon(GtkWindow* window) {
    try {
        auto* icon = new WindowIcon(windowIcon());
        GBytes* pixels = g_bytes_new_with_free_func(icon->rgba.data(), icon->rgba.size(),
                                                    [](gpointer data) { delete static_cast<WindowIcon*>(data); }, icon);
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon->width, icon->height,
                                                      icon->width * 4);
        GList* icons = nullptr;
        for (const int size : PACKAGED_ICON_SIZES) {
            if (size > LARGEST_WINDOW_ICON) continue;
            if (GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, size, size, GDK_INTERP_HYPER)) {
                icons = g_list_append(icons, scaled);
            }
        }
        gtk_window_set_icon_list(window, icons);
        g_list_free_full(icons, g_object_unref);
        g_object_unref(pixbuf);
        g_bytes_unref(pixels);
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
