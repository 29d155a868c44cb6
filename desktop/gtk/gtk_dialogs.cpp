/*
 * Builds each dialog, connects a handler to its response signal and shows it without waiting; the
 * answer arrives later through `done`. The handlers keep one order: read the result, move `done`
 * out of the captures, release the dialog, then call `done`. That way the callback runs with the
 * dialog already gone and does not depend on state the signal connection owns. File choosers are
 * released by dropping a reference, message boxes by destroying the widget.
 */
#include "desktop/gtk/gtk_dialogs.hpp"

#include <memory>
#include <utility>

namespace ovicraft::desktop {

namespace {

// Calls `handler(dialog, response)` when the dialog answers; the handler lives as long as the
// signal's connection.
template <class Handler>
void onResponse(gpointer dialog, Handler handler) {
    // The unary plus turns each captureless lambda into the plain function pointer GLib's C
    // interface needs. The heap copy of the handler reaches both as `data`.
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](gpointer source, gint response, gpointer data) {
            (*static_cast<Handler*>(data))(source, response);
        }),
        new Handler(std::move(handler)), +[](gpointer data, GClosure*) { delete static_cast<Handler*>(data); },
        GConnectFlags{});
}

// The caller owns the returned reference: a native chooser is not a widget, so the response
// handler has to unref it. The null labels leave GTK's default button texts.
GtkFileChooserNative* nativeChooser(const std::string& title, GtkWindow* parent, GtkFileChooserAction action) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    return dialog;
}

// The text goes in as plain text, never as markup.
GtkWidget* messageBox(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons, const std::string& title,
                      const std::string& text) {
    // Going through "%s" keeps a percent sign in the text from being read as a printf conversion.
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    return dialog;
}

// Extensions are expected without their dot: "png" gives the patterns "*.png" and "*.PNG".
void addFilters(GtkFileChooser* chooser, const std::vector<host::DialogFilter>& filters) {
    for (const auto& filter : filters) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.name.c_str());
        for (const auto& extension : filter.extensions) {
            // Patterns match case-sensitively: offer both cases of the extension.
            gtk_file_filter_add_pattern(gtkFilter, ("*." + extension).c_str());
            gchar* upper = g_ascii_strup(extension.c_str(), -1);
            gtk_file_filter_add_pattern(gtkFilter, (std::string("*.") + upper).c_str());
            g_free(upper);
        }
        // The chooser takes over the new filter's floating reference, so nothing is unreferenced
        // here.
        gtk_file_chooser_add_filter(chooser, gtkFilter);
    }
}

// In folder mode, or when the path is an existing folder, it becomes the starting folder.
// Otherwise it is split: "~/maps/a.png" starts in "maps" under the home folder if that exists, and
// a save dialog also proposes "a.png".
void setDefaultPath(GtkFileChooser* chooser, const std::optional<std::string>& defaultPath, bool folder) {
    if (!defaultPath || defaultPath->empty()) return;
    const auto path = expandHome(*defaultPath);
    if (folder || g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else {
        gchar* dir = g_path_get_dirname(path.c_str());
        gchar* base = g_path_get_basename(path.c_str());
        if (g_file_test(dir, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, dir);
        // GTK takes a suggested name only in the save and create-folder modes; an open dialog gets
        // just the folder.
        if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_current_name(chooser, base);
        g_free(dir);
        g_free(base);
    }
}

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    // GTK hands over the list and its strings, so each string is copied and freed, then the list
    // itself.
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = files; item; item = item->next) {
        paths.emplace_back(static_cast<char*>(item->data));
        g_free(item->data);
    }
    g_slist_free(files);
    return paths;
}

GtkMessageType messageType(const std::optional<std::string>& type) {
    // An empty optional compares unequal to any string, so a missing type falls through to info,
    // as an unknown one does.
    if (type == "error") return GTK_MESSAGE_ERROR;
    if (type == "warning") return GTK_MESSAGE_WARNING;
    return GTK_MESSAGE_INFO;
}

}  // namespace

std::string expandHome(const std::string& path) {
    // Cutting one character keeps the slash: "~/a" becomes the home folder plus "/a". A form such
    // as "~name/a" is returned unchanged.
    if (path == "~" || path.starts_with("~/")) return g_get_home_dir() + path.substr(1);
    return path;
}

void GtkDialogs::open(const host::OpenDialogOptions& options,
                      std::function<void(std::optional<std::vector<std::string>>)> done) {
    auto* dialog = nativeChooser(options.title, parent_,
                                 options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    if (!options.directory) addFilters(chooser, options.filters);
    setDefaultPath(chooser, options.defaultPath, options.directory);
    onResponse(dialog, [done = std::move(done)](gpointer native, gint response) mutable {
        std::optional<std::vector<std::string>> result;
        if (response == GTK_RESPONSE_ACCEPT) result = chosenPaths(GTK_FILE_CHOOSER(native));
        // An accepted dialog without paths counts as cancelled, so `done` gets either nothing or
        // at least one path.
        if (result && result->empty()) result.reset();
        auto finish = std::move(done);
        g_object_unref(native);
        finish(std::move(result));
    });
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) {
    auto* dialog = nativeChooser(options.title, parent_, GTK_FILE_CHOOSER_ACTION_SAVE);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    addFilters(chooser, options.filters);
    setDefaultPath(chooser, options.defaultPath, false);
    onResponse(dialog, [done = std::move(done)](gpointer native, gint response) mutable {
        std::optional<std::string> result;
        if (response == GTK_RESPONSE_ACCEPT) {
            const auto paths = chosenPaths(GTK_FILE_CHOOSER(native));
            if (!paths.empty()) result = paths.front();
        }
        auto finish = std::move(done);
        g_object_unref(native);
        finish(std::move(result));
    });
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::message(const std::string& text, const host::MessageOptions& options, std::function<void()> done) {
    auto* dialog = messageBox(parent_, messageType(options.type), GTK_BUTTONS_OK, options.title.value_or("Ovicraft"), text);
    // Any response counts as dismissal, closing the box included. A box destroyed together with
    // its parent gives no response, so `done` is not called then.
    onResponse(dialog, [done = std::move(done)](gpointer box, gint) mutable {
        auto finish = std::move(done);
        gtk_widget_destroy(GTK_WIDGET(box));
        finish();
    });
    gtk_widget_show(dialog);
}

void GtkDialogs::ask(const std::string& title, const std::string& text, std::function<void(bool)> done) {
    auto* dialog = messageBox(parent_, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, title, text);
    onResponse(dialog, [done = std::move(done)](gpointer box, gint response) mutable {
        auto finish = std::move(done);
        gtk_widget_destroy(GTK_WIDGET(box));
        // Closing the box without choosing gives a different response, which counts as no.
        finish(response == GTK_RESPONSE_YES);
    });
    gtk_widget_show(dialog);
}

}  // namespace ovicraft::desktop
