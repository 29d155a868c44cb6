// The start-up benchmark's floor: the least a GTK 3 + WebKitGTK window needs to show a page
// that reports itself started. One 960x600 window, one web view, an empty page whose script
// posts one message; on that message the line "Page is initialized" goes to standard output,
// the same line the real window prints, so that the benchmark times both the same way.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr const char* kHandlerName = "ready";

constexpr const char* kPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>floor</title></head><body>"
    "<script>window.webkit.messageHandlers.ready.postMessage('ready');</script>"
    "</body></html>";

void onReady(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::fputs("Page is initialized\n", stdout);
  std::fflush(stdout);
}

void onActivate(GtkApplication* app, gpointer) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(onReady), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, kHandlerName);

  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  g_object_unref(content);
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
