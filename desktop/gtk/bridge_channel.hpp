#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/native_commands.hpp"

namespace ovicraft::desktop {

// A call's answer: a JSON result, or the text the page's promise is rejected with.
using BridgeAnswer = host::CommandAnswer;
using BridgeHandler = std::function<void(const nlohmann::json& message, std::function<void(BridgeAnswer)> reply)>;

inline constexpr char BRIDGE_HANDLER_NAME[] = "ovicraft";

// WebKit's side of the bridge: messages the page posts to
// window.webkit.messageHandlers.ovicraft go to the handler as JSON, and its answer resolves or
// rejects the page's promise; events go to the page as window.__ovicraftBridge.receive(EVENT).
// Main thread only.
class BridgeChannel {
public:
    BridgeChannel(WebKitUserContentManager* manager, WebKitWebView* view, BridgeHandler handler);
    ~BridgeChannel();
    BridgeChannel(const BridgeChannel&) = delete;
    BridgeChannel& operator=(const BridgeChannel&) = delete;

    // Who answers the page's messages from now on (the bridge, built after the channel).
    void setHandler(BridgeHandler handler) { handler_ = std::move(handler); }

    // Pushes one event (a JSON object in ASCII) to the page.
    void push(const std::string& eventJson);

private:
    static gboolean onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self);

    WebKitUserContentManager* manager_;
    WebKitWebView* view_;
    BridgeHandler handler_;
    gulong signal_ = 0;
};

}  // namespace ovicraft::desktop
