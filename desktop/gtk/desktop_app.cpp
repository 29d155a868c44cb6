#include "desktop/gtk/desktop_app.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <iostream>
#include <memory>
#include <thread>

#include "core/dedur_store.hpp"
#include "desktop/gtk/app_scheme.hpp"
#include "desktop/bridge/page_bridge.hpp"
#include "desktop/bridge/page_verification_dialog.hpp"
#include "desktop/gtk/bridge_channel.hpp"
#include "desktop/gtk/desktop_host.hpp"
#include "desktop/gtk/gtk_dialogs.hpp"
#include "desktop/gtk/gtk_ui_loop.hpp"
#include "desktop/gtk/gtk_update_prompts.hpp"
#include "desktop/gtk/main_window.hpp"
#include "desktop/scripted_dialogs.hpp"
#include "desktop/update/update_check.hpp"
#include "desktop/gtk/web_view_lockdown.hpp"
#include "errors/exception.hpp"
#include "host/program_layout.hpp"
#include "log/log.hpp"
#include "state/compile_status_handler.hpp"
#include "settings/dedur_config.hpp"
#include "tasks/thread_task_runner.hpp"
#include "version/version.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::desktop {

namespace {

// Everything the window runs, built when the application activates and torn down, in the
// right order, when its loop has ended.
class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options) : options_(std::move(options)) {}
    ~DesktopApp() { shutDown(); }

    int run(const char* programName);
    // Whether the user asked to restart into an installed update.
    bool restartRequested() const { return restart_; }

private:
    static void onActivate(GtkApplication* app, gpointer self) { static_cast<DesktopApp*>(self)->build(app); }
    static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer self);
    static void onBlockerReady(gpointer self);

    void build(GtkApplication* app);
    void buildCore();
    void startUpdateCheck(GtkApplication* app);
    void shutDown();

    DesktopOptions options_;
    GtkUiLoop loop_;
    DesktopHost host_{host::defaultHostFolders(), loop_};
    std::shared_ptr<project::ProjectFileSystemHolder> projectFiles_ =
        std::make_shared<project::ProjectFileSystemHolder>(host_);
    settings::DedurConfig settings_{host_};
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* contentManager_ = nullptr;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DialogService> dialogs_;
    std::unique_ptr<tasks::ThreadTaskRunner> tasks_;
    std::unique_ptr<PageVerificationDialog> verification_;
    std::unique_ptr<core::DedurStore> store_;
    std::unique_ptr<state::CompileStatusHandler> statusHandler_;
    std::function<void()> removeStatusListener_;
    std::unique_ptr<PageBridge> bridge_;
    std::unique_ptr<BridgeChannel> channel_;
    std::unique_ptr<GtkDialogs> updateDialogs_;
    std::jthread updateCheck_;
    bool restart_ = false;
    int failure_ = 0;
};

int DesktopApp::run(const char* programName) {
    GtkApplication* app = gtk_application_new(std::string(APP_IDENTIFIER).c_str(), G_APPLICATION_NON_UNIQUE);
    g_signal_connect(app, "activate", G_CALLBACK(onActivate), this);
    // The program's own arguments were read already: GTK sees only the program's name.
    char* argv[] = {const_cast<char*>(programName), nullptr};
    const int status = g_application_run(G_APPLICATION(app), 1, argv);
    shutDown();
    g_object_unref(app);
    if (failure_ != 0) return failure_;
    return window_ ? window_->exitCode() : status;
}

void DesktopApp::build(GtkApplication* app) {
    if (window_) return;
    try {
        if (options_.automation && options_.dialogAnswers) {
            dialogs_ = std::make_unique<ScriptedDialogs>(loop_, *options_.dialogAnswers);
        }
    } catch (const std::exception& error) {
        std::cerr << "ovicraft: " << error.what() << '\n';
        failure_ = 2;
        g_application_quit(G_APPLICATION(app));
        return;
    }
    // Not an ephemeral context: WebKit keeps the console of those to itself, and the page's log
    // lines are the developer's console here (on standard error).
    context_ = webkit_web_context_new();
    registerAppScheme(context_);
    contentManager_ = webkit_user_content_manager_new();
    // The page loads once remote content is blocked; the blocker is compiled while the window
    // and the core are built.
    const std::string filterFolder = std::string(g_get_user_cache_dir()) + "/" + std::string(APP_IDENTIFIER) + "/content-filters";
    blockRemoteContent(contentManager_, filterFolder.c_str(), onBlockerReady, this);
    WebKitSettings* settings = lockedDownSettings();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                              contentManager_, "settings", settings, "is-controlled-by-automation",
                                              options_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);
    refuseForeignNavigation(view);
    window_ = std::make_unique<MainWindow>(app, view);
    if (!dialogs_) dialogs_ = std::make_unique<GtkDialogs>(window_->window());
    host_.attach(*dialogs_, *window_);
    buildCore();

    if (options_.automation) {
        // The test driver loads the page itself; loading it here too would race with it.
        webkit_web_context_set_automation_allowed(context_, TRUE);
        g_signal_connect(context_, "automation-started", G_CALLBACK(onAutomationStarted), this);
    }
    startUpdateCheck(app);
}

void DesktopApp::buildCore() {
    // The page's start: every log mode but the console's, and relative paths allowed.
    for (const auto mode : {log::LOG_VERBOSE, log::LOG_DEBUG, log::LOG_PROGRESS, log::LOG_STATUS}) {
        log::Log::setMode(mode, true);
    }
    vfs::VfsSwitches::pathsMustBeAbsolute = false;

    tasks_ = std::make_unique<tasks::ThreadTaskRunner>(2);
    verification_ = std::make_unique<PageVerificationDialog>(loop_, *tasks_);
    store_ = std::make_unique<core::DedurStore>(core::AppServices{loop_, *tasks_, projectFiles_, verification_.get()});
    statusHandler_ = std::make_unique<state::CompileStatusHandler>(*tasks_, host_, projectFiles_);
    removeStatusListener_ = store_->compilerListeners().addListener(
        [handler = statusHandler_.get()](const state::CompileEggAction& action) { handler->onCompileEggAction(action); });
    channel_ = std::make_unique<BridgeChannel>(contentManager_, window_->view(), nullptr);
    bridge_ = std::make_unique<PageBridge>(
        BridgeServices{loop_, *tasks_, host_, *dialogs_, *window_, *store_, settings_, projectFiles_,
                       verification_.get()},
        [channel = channel_.get()](const std::string& event) { channel->push(event); });
    channel_->setHandler([bridge = bridge_.get()](const nlohmann::json& message, std::function<void(BridgeAnswer)> reply) {
        bridge->handle(message, std::move(reply));
    });
}

// In the background: a failing check changes nothing; a restart ends the loop first, so the
// program restarts once everything is torn down.
void DesktopApp::startUpdateCheck(GtkApplication* app) {
    auto settings = update::defaultUpdateSettings();
    if (settings.endpoint.empty()) return;
    updateDialogs_ = std::make_unique<GtkDialogs>(window_->window());
    update::UpdateCheck check{std::move(settings), std::string(APP_VERSION), {}};
    updateCheck_ = std::jthread([this, app, check = std::move(check)](std::stop_token stop) {
        const auto prompts = gtkUpdatePrompts(loop_, *updateDialogs_, stop);
        update::runUpdateCheck(check, prompts, [this, app] {
            loop_.post([this, app] {
                restart_ = true;
                g_application_quit(G_APPLICATION(app));
            });
        }, stop);
    });
}

void DesktopApp::onBlockerReady(gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    if (!app.options_.automation && app.window_) {
        webkit_web_view_load_uri(app.window_->view(), std::string(APP_PAGE_URI).c_str());
    }
}

void DesktopApp::onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(APP_NAME).c_str());
    webkit_application_info_set_version(info, APP_VERSION_MAJOR, APP_VERSION_MINOR, APP_VERSION_PATCH);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), self);
}

WebKitWebView* DesktopApp::onCreateWebView(WebKitAutomationSession*, gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    return app.window_ ? app.window_->view() : nullptr;
}

void DesktopApp::shutDown() {
    host_.close();
    if (updateCheck_.joinable()) {
        updateCheck_.request_stop();
        updateCheck_.join();
    }
    if (store_) {
        if (const auto job = store_->eggCompiler().currentJob()) job->cancel("The window was closed");
    }
    // Tasks finish (or stop at their next checkpoint) while everything they use still exists.
    tasks_.reset();
    bridge_.reset();
    channel_.reset();
    if (removeStatusListener_) std::exchange(removeStatusListener_, nullptr)();
    statusHandler_.reset();
    store_.reset();
    verification_.reset();
    if (contentManager_) g_object_unref(std::exchange(contentManager_, nullptr));
    if (context_) g_object_unref(std::exchange(context_, nullptr));
}

}  // namespace

int runDesktop(const DesktopOptions& options, char** argv) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "ovicraft: cannot open the window: no display is available.\n"
                     "Run 'ovicraft --help' for the commands that work without one.\n";
        return 1;
    }
    // Where the program's file is now: once an update replaced it, /proc/self/exe names the old one.
    const auto programFile = host::runningProgramPath();
    bool restart = false;
    int code = 0;
    {
        DesktopApp app(options);
        code = app.run(argv[0]);
        restart = app.restartRequested();
    }
    if (restart && !programFile.empty()) {
        // The installed update replaced our file: start it with the same arguments.
        ::execv(programFile.c_str(), argv);
        std::cerr << "ovicraft: the update is installed, but the program could not restart; start it again.\n";
        return 1;
    }
    return code;
}

}  // namespace ovicraft::desktop
