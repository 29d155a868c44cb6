// The start-up benchmark's floor: the least a GTK 3 + WebKitGTK window needs to show a page
// that reports itself started. One 960x600 window, one web view, an empty page whose script
// logs "Page is initialized" to its console, which WebKit writes to the process's output:
// the same line, by the same road, as the real window's page, so that the benchmark times
// both the same way.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>floor</title></head><body>"
    "<script>console.info('Page is initialized');</script>"
    "</body></html>";

void onActivate(GtkApplication* app, gpointer) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  GtkWidget* view = webkit_web_view_new();
  webkit_settings_set_enable_write_console_messages_to_stdout(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
  gtk_widget_set_size_request(view, 960, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, nullptr);
  gtk_widget_show_all(window);
}

}  // namespace

int main(int argc, char** argv) {
  GtkApplication* app =
      gtk_application_new("org.ovicraft.BenchFloor", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(onActivate), nullptr);
  // The floor takes no options: GApplication sees only the program's name.
  const int status = g_application_run(G_APPLICATION(app), argc > 0 ? 1 : 0, argv);
  g_object_unref(app);
  return status;
}
