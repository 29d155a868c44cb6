/*
 * Carries the page's calls to a handler and the answers back, and pushes events to the page as
 * script. A message is parsed in onMessage and handed on with a reply function that shares
 * ownership of a PendingReply, so the handler may answer at once or later. Whichever way a call
 * ends, that object settles the promise once.
 */
#include "desktop/gtk/bridge_channel.hpp"

#include <memory>

#include "desktop/bridge/state_json.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

namespace {

// Holds WebKit's reply until the handler answers; a call dropped unanswered (the window
// closing) still settles the page's promise.
class PendingReply {
public:
    // Takes its own references, since an answer may come after the signal that delivered the
    // message has returned.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    ~PendingReply() {
        // Must run before the context is released, as answer may need it.
        if (reply_) answer(host::CommandRejected{"the window is closing"});
        g_object_unref(context_);
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    void answer(const BridgeAnswer& answer) {
        // Only the first answer counts. This lets onMessage reject after an exception even if the
        // handler had already replied.
        if (!reply_) return;
        if (const auto* rejection = std::get_if<host::CommandRejected>(&answer)) {
            webkit_script_message_reply_return_error_message(reply_, rejection->text.c_str());
        } else {
            const auto json = asciiJson(std::get<nlohmann::json>(answer));
            JSCValue* value = jsc_value_new_from_json(context_, json.c_str());
            webkit_script_message_reply_return_value(reply_, value);
            g_object_unref(value);
        }
        webkit_script_message_reply_unref(reply_);
        reply_ = nullptr;
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

}  // namespace

BridgeChannel::BridgeChannel(WebKitUserContentManager* manager, WebKitWebView* view, BridgeHandler handler)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))), view_(view), handler_(std::move(handler)) {
    // Connected before the name is registered, so no message arrives unheard. The part after "::"
    // limits the signal to this handler's name.
    signal_ = g_signal_connect(manager_, (std::string("script-message-with-reply-received::") + BRIDGE_HANDLER_NAME).c_str(),
                               G_CALLBACK(onMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager_, BRIDGE_HANDLER_NAME, nullptr);
}

BridgeChannel::~BridgeChannel() {
    // The signal holds a bare pointer to this object, so it is cut before anything else goes.
    g_signal_handler_disconnect(manager_, signal_);
    webkit_user_content_manager_unregister_script_message_handler(manager_, BRIDGE_HANDLER_NAME);
    g_object_unref(manager_);
}

gboolean BridgeChannel::onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) {
    auto& channel = *static_cast<BridgeChannel*>(self);
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    gchar* text = jsc_value_to_json(value, 0);
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception; a null text is brought to the same state.
    auto message = text ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    g_free(text);
    if (message.is_discarded()) {
        pending->answer(host::CommandRejected{"malformed bridge message: not a JSON value"});
        return TRUE;
    }
    // The channel may be built with an empty handler, and calling that would throw.
    if (!channel.handler_) {
        pending->answer(host::CommandRejected{"the window is not ready"});
        return TRUE;
    }
    try {
        channel.handler_(message, [pending](BridgeAnswer answer) { pending->answer(answer); });
    } catch (const std::exception& error) {
        log::Log::e(std::string("The bridge failed on a message: ") + error.what());
        // The page gets a general text; the details go to the log.
        pending->answer(host::CommandRejected{"the message could not be handled"});
    }
    return TRUE;
}

void BridgeChannel::push(const std::string& eventJson) {
    // The event becomes part of the script's source, so it must be complete JSON. The guard drops
    // it quietly while the page has no receiver yet.
    const auto script = "window.__ovicraftBridge && window.__ovicraftBridge.receive(" + eventJson + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace ovicraft::desktop
