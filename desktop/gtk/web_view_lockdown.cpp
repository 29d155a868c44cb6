/*
 * Keeps a web view on the application's own pages through restrictive settings, signal handlers
 * that refuse foreign navigation and new windows, and a content filter that blocks loads by
 * address. WebKit saves the filter asynchronously, so blockRemoteContent returns before it is in
 * place, and a caller that depends on it must wait for `ready`.
 */
#include "desktop/gtk/web_view_lockdown.hpp"

#include <string>
#include <string_view>

#include "desktop/gtk/app_scheme.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

namespace {

// Order matters: the first rule blocks every address and the second lifts that for those starting
// with "ovicraft:". With the two swapped, the application's own content would be blocked as well.
constexpr char BLOCK_RULES[] = R"([
  {"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^ovicraft:"}, "action": {"type": "ignore-previous-rules"}}
])";

// TRUE tells WebKit the decision was made here. Navigation within the application and response
// decisions fall through to FALSE.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        log::Log::w("Refused to open a new window: Ovicraft shows only its own page");
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!uri || !isAppAddress(uri)) {
            log::Log::w("Refused to open " + std::string(uri ? uri : "an empty address") +
                        ": Ovicraft shows only its own page");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;  // WebKit's default
}

// A null answer to "create" means that no view is made for the request.
GtkWidget* refuseNewView(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Carries the caller's callback through the asynchronous save. It holds its own reference to the
// manager, and blockerSaved releases both.
struct BlockerSetup {
    WebKitUserContentManager* manager;
    void (*ready)(gpointer);
    gpointer data;
};

void blockerSaved(GObject* store, GAsyncResult* result, gpointer data) {
    auto* setup = static_cast<BlockerSetup*>(data);
    GError* error = nullptr;
    WebKitUserContentFilter* filter =
        webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
    if (filter) {
        webkit_user_content_manager_add_filter(setup->manager, filter);
        webkit_user_content_filter_unref(filter);
    } else {
        log::Log::w(std::string("Remote content could not be blocked: ") + (error ? error->message : "unknown failure"));
        g_clear_error(&error);
    }
    g_object_unref(store);
    // Runs after a failed save too, so the caller is not left waiting.
    setup->ready(setup->data);
    g_object_unref(setup->manager);
    delete setup;
}

}  // namespace

WebKitSettings* lockedDownSettings() {
    WebKitSettings* settings = webkit_settings_new();
#ifdef NDEBUG
    const gboolean inspector = FALSE;
#else
    const gboolean inspector = TRUE;
#endif
    g_object_set(settings, "enable-developer-extras", inspector, "enable-write-console-messages-to-stdout", TRUE,
                 "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
                 "enable-javascript", TRUE, "javascript-can-open-windows-automatically", FALSE,
                 "enable-back-forward-navigation-gestures", FALSE, nullptr);
    return settings;
}

void refuseForeignNavigation(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(refuseNewView), nullptr);
}

void blockRemoteContent(WebKitUserContentManager* manager, const char* storageFolder, void (*ready)(gpointer), gpointer data) {
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(storageFolder);
    // The size leaves out the literal's terminating zero, which is not part of the JSON. The array
    // is static, so the bytes need no copy.
    GBytes* rules = g_bytes_new_static(BLOCK_RULES, sizeof BLOCK_RULES - 1);
    auto* setup = new BlockerSetup{WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager)), ready, data};
    webkit_user_content_filter_store_save(store, "ovicraft-remote-content", rules, nullptr, blockerSaved, setup);
    g_bytes_unref(rules);
}

}  // namespace ovicraft::desktop
