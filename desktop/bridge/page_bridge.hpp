#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/dedur_store.hpp"
#include "desktop/bridge/dialog_service.hpp"
#include "desktop/bridge/glyph_images.hpp"
#include "desktop/bridge/message_fields.hpp"
#include "desktop/bridge/page_glyph.hpp"
#include "desktop/bridge/page_log_sink.hpp"
#include "desktop/bridge/page_reply.hpp"
#include "desktop/bridge/page_verification_dialog.hpp"
#include "desktop/bridge/window_service.hpp"
#include "host/headless_host.hpp"
#include "host/native_commands.hpp"
#include "project/project_file_system_holder.hpp"
#include "settings/dedur_config.hpp"
#include "tasks/task_runner.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// Hands an event's ASCII-only JSON text {"event": name, "data": ...} to the page. UI loop.
using EventSink = std::function<void(const std::string& eventJson)>;

// What the bridge works with; everything must outlive it (the loop and the task runner
// also outlive the tasks it starts).
struct BridgeServices {
    tasks::UiLoop& loop;
    tasks::TaskRunner& tasks;  // blocking file work
    host::HeadlessHost& host;  // file services, scope, native commands
    DialogService& dialogs;
    WindowService& window;
    core::DedurStore& store;
    settings::DedurConfig& settings;  // the last-used folders
    // The project file system the glyphs read through (required); the page renews it with a
    // new folder.
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles;
    // The store's confirmation dialog, when it has one: connected to the page at hello.
    PageVerificationDialog* verification = nullptr;
};

// The page <-> core bridge. Every page message passes `handle`; every core event reaches
// the page through the sink, from the page's hello on. Builds and installs the page's log
// sink (see PageLogSink) for its lifetime. UI loop only.
class PageBridge {
public:
    PageBridge(BridgeServices services, EventSink sink);
    ~PageBridge();
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // One message {"session", "command", "args"} from the page. `reply` is called exactly
    // once (unless the bridge ends first), on the UI loop, at once or later. A malformed
    // message, an unknown command or a stale session is rejected and changes nothing.
    void handle(const nlohmann::json& message, ReplyFunction reply);

    // The live page's session; empty before the first hello.
    const std::string& session() const { return session_; }

private:
    using Command = void (PageBridge::*)(const MessageFields& args, const PageReply& reply);
    using CommandTable = std::map<std::string, Command, std::less<>>;

    // The page's two tables: the generic host services ("host.*", host_services.cpp) and the
    // application's commands ("app.*", app_commands.cpp); the hello is the bridge's own.
    static const CommandTable& hostServices();
    static const CommandTable& appCommands();
    static const Command* commandNamed(std::string_view name);

    void emit(std::string_view name, const nlohmann::json& data);
    void pushState();
    // Runs `work` on the task runner and replies with its result from the UI loop.
    void onWorker(const std::string& command, const PageReply& reply, std::function<nlohmann::json()> work);

    void hello(const MessageFields& args, const PageReply& reply);
    void readBytes(const MessageFields& args, const PageReply& reply);
    void writeBytes(const MessageFields& args, const PageReply& reply);
    void readText(const MessageFields& args, const PageReply& reply);
    void writeText(const MessageFields& args, const PageReply& reply);
    void exists(const MessageFields& args, const PageReply& reply);
    void createDirectory(const MessageFields& args, const PageReply& reply);
    void listDirectory(const MessageFields& args, const PageReply& reply);
    void appConfigDirectory(const MessageFields& args, const PageReply& reply);
    void resolveResource(const MessageFields& args, const PageReply& reply);
    void openDialog(const MessageFields& args, const PageReply& reply);
    void saveDialog(const MessageFields& args, const PageReply& reply);
    void messageDialog(const MessageFields& args, const PageReply& reply);
    void platform(const MessageFields& args, const PageReply& reply);
    void exitProcess(const MessageFields& args, const PageReply& reply);
    void version(const MessageFields& args, const PageReply& reply);
    void setTitle(const MessageFields& args, const PageReply& reply);
    void invoke(const MessageFields& args, const PageReply& reply);
    void dispatchAction(const MessageFields& args, const PageReply& reply);
    void getSetting(const MessageFields& args, const PageReply& reply);
    void setSetting(const MessageFields& args, const PageReply& reply);
    void setProjectRoot(const MessageFields& args, const PageReply& reply);
    void renderGlyph(const MessageFields& args, const PageReply& reply);
    void pickPicture(const MessageFields& args, const PageReply& reply);

    // What glyphs described by the page are made of, from the state of the moment.
    GlyphSources glyphSources();

    BridgeServices services_;
    EventSink sink_;
    PageLogSink logSink_;
    std::string session_;
    // The ids of the pictures of bitmap glyphs, as the page names them.
    GlyphImages images_;
    state::StatePtr state_;
    state::Dispatch dispatch_;
    std::function<void()> unsubscribe_;
    std::function<void()> removeCompileListener_;
    // Dialog answers that come after the bridge has gone change nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ovicraft::desktop
