#include "desktop/gtk/gtk_ui_loop.hpp"

#include <glib.h>

#include <exception>

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

namespace {

gboolean runPosted(gpointer data) {
    try {
        (*static_cast<std::function<void()>*>(data))();
    } catch (const CancelledException&) {
    } catch (const std::exception& error) {
        // The store lets failures pass to whoever dispatched; here that is the loop itself.
        log::Log::e("Unexpected failure on the window's thread: " + describeFailure(error));
    } catch (...) {
        log::Log::e("Unexpected failure on the window's thread");
    }
    return G_SOURCE_REMOVE;
}

void dropPosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

// g_idle_add_full, unlike g_main_context_invoke, never runs the work on the calling thread;
// idle sources of one priority run in the order they were added.
void GtkUiLoop::post(std::function<void()> work) {
    g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(work)), dropPosted);
}

}  // namespace ovicraft::desktop
