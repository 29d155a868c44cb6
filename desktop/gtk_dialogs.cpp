/*
 * Shows the window's file choosers, message boxes and yes/no questions as GTK dialogs without
 * blocking: each method builds a dialog, connects a response handler, shows it and returns. The
 * caller's callback waits in a heap-allocated Pending that belongs to the signal connection. On a
 * response the handler takes the callback out, lets the dialog go and calls the callback last, so
 * that it may open the next dialog. The handlers use nothing of the GtkDialogs object.
 */
#include "desktop/gtk_dialogs.hpp"

#include <memory>

namespace ovicraft::desktop {

namespace {

// GTK hands a handler one untyped pointer, so the callback is boxed here and cast back by a
// handler that names the same Done.
template <class Done>
struct Pending {
    Done done;
};

// A new filter has a floating reference, which the chooser takes over when the filter is added, so
// nothing is unreferenced here.
void addFilters(GtkFileChooser* chooser, const std::vector<host::DialogFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            // Patterns match case-sensitively: offer both cases of the extension.
            gtk_file_filter_add_pattern(gtkFilter, ("*." + extension).c_str());
            // For "png" the patterns are *.png and *.PNG; a file ending in .Png matches neither.
            // Only ASCII letters are converted, whatever the locale.
            gchar* upper = g_ascii_strup(extension.c_str(), -1);
            gtk_file_filter_add_pattern(gtkFilter, (std::string("*.") + upper).c_str());
            g_free(upper);
        }
        gtk_file_chooser_add_filter(chooser, gtkFilter);
    }
}

// A folder chooser starts in the path itself. For a file, "/work/egg.agents" is split into the
// folder /work, used only if it exists, and the name egg.agents. When the path is an existing
// folder, no name is proposed.
void setDefaultPath(GtkFileChooser* chooser, const std::optional<std::string>& defaultPath, bool folder) {
    if (!defaultPath || defaultPath->empty()) return;
    const auto path = expandHome(*defaultPath);
    if (folder || g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else {
        gchar* dir = g_path_get_dirname(path.c_str());
        gchar* base = g_path_get_basename(path.c_str());
        if (g_file_test(dir, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, dir);
        // GTK allows a proposed name only in save mode; an open dialog just starts in the folder.
        if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_current_name(chooser, base);
        g_free(dir);
        g_free(base);
    }
}

// The caller owns both the list and its strings: each name is copied, then freed, and the nodes go
// last because the loop still follows their next pointers.
std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = files; item; item = item->next) {
        paths.emplace_back(static_cast<char*>(item->data));
        g_free(item->data);
    }
    g_slist_free(files);
    return paths;
}

// The match is exact and an absent type equals neither word, so none, "info" and "Error" all give
// an information box.
GtkMessageType messageType(const std::optional<std::string>& type) {
    if (type == "error") return GTK_MESSAGE_ERROR;
    if (type == "warning") return GTK_MESSAGE_WARNING;
    return GTK_MESSAGE_INFO;
}

}  // namespace

// With /home/me as home, "~/eggs" becomes /home/me/eggs, since substr(1) keeps the slash.
// "~other/eggs", the shell's form for another user's home, is left as it is.
std::string expandHome(const std::string& path) {
    if (path == "~" || path.starts_with("~/")) return g_get_home_dir() + path.substr(1);
    return path;
}

void GtkDialogs::open(const host::OpenDialogOptions& options,
                      std::function<void(std::optional<std::vector<std::string>>)> done) {
    const auto action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.c_str(), parent_, action, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!options.directory) addFilters(chooser, options.filters);
    setDefaultPath(chooser, options.defaultPath, options.directory);
    using Done = decltype(done);
    // A native chooser is not a widget: the reference from its creation is ours, keeps it alive
    // after this method returns and is released in the handler.
    g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
        auto& pending = *static_cast<Pending<Done>*>(data);
        std::optional<std::vector<std::string>> result;
        if (response == GTK_RESPONSE_ACCEPT) result = chosenPaths(GTK_FILE_CHOOSER(native));
        // Accepting without any local path counts as a cancel, so the callback gets either no
        // value or at least one path.
        if (result && result->empty()) result.reset();
        // The Pending is deleted with the connection, so the callback is moved out before the
        // dialog is released.
        auto finish = std::move(pending.done);
        g_object_unref(native);
        finish(std::move(result));
    }), new Pending<Done>{std::move(done)}, +[](gpointer data, GClosure*) { delete static_cast<Pending<Done>*>(data); },
        GConnectFlags{});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(options.title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The chooser itself asks before it accepts an existing file, so the callback needs no second
    // question.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    addFilters(chooser, options.filters);
    setDefaultPath(chooser, options.defaultPath, false);
    using Done = decltype(done);
    g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
        auto& pending = *static_cast<Pending<Done>*>(data);
        std::optional<std::string> result;
        if (response == GTK_RESPONSE_ACCEPT) {
            const auto paths = chosenPaths(GTK_FILE_CHOOSER(native));
            if (!paths.empty()) result = paths.front();
        }
        auto finish = std::move(pending.done);
        g_object_unref(native);
        finish(std::move(result));
    }), new Pending<Done>{std::move(done)}, +[](gpointer data, GClosure*) { delete static_cast<Pending<Done>*>(data); },
        GConnectFlags{});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::message(const std::string& text, const host::MessageOptions& options, std::function<void()> done) {
    // The text goes in as plain text, never as markup.
    GtkWidget* dialog = gtk_message_dialog_new(parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               messageType(options.type), GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), options.title.value_or("Ovicraft").c_str());
    using Done = decltype(done);
    g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkDialog* box, gint, gpointer data) {
        // The response is ignored: OK, Escape and closing the box all count as dismissed.
        auto finish = std::move(static_cast<Pending<Done>*>(data)->done);
        // GTK holds the reference to a top-level window, so it is destroyed, not unreferenced like
        // the choosers.
        gtk_widget_destroy(GTK_WIDGET(box));
        finish();
    }), new Pending<Done>{std::move(done)}, +[](gpointer data, GClosure*) { delete static_cast<Pending<Done>*>(data); },
        GConnectFlags{});
    gtk_widget_show(dialog);
}

void GtkDialogs::ask(const std::string& title, const std::string& text, std::function<void(bool)> done) {
    GtkWidget* dialog = gtk_message_dialog_new(parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    using Done = decltype(done);
    g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkDialog* box, gint response, gpointer data) {
        auto finish = std::move(static_cast<Pending<Done>*>(data)->done);
        gtk_widget_destroy(GTK_WIDGET(box));
        // Only the Yes button gives true; No and closing the box both give false.
        finish(response == GTK_RESPONSE_YES);
    }), new Pending<Done>{std::move(done)}, +[](gpointer data, GClosure*) { delete static_cast<Pending<Done>*>(data); },
        GConnectFlags{});
    gtk_widget_show(dialog);
}

}  // namespace ovicraft::desktop
