#include "desktop/bridge/page_bridge.hpp"

#include <sys/stat.h>

#include <iomanip>
#include <limits>
#include <random>
#include <sstream>

#include "bytes/base64.hpp"
#include "desktop/bridge/page_action.hpp"
#include "desktop/bridge/page_glyph.hpp"
#include "desktop/bridge/page_settings.hpp"
#include "desktop/bridge/state_json.hpp"
#include "glyphs/load_bitmap_glyph.hpp"
#include "host/regular_file.hpp"
#include "log/log.hpp"
#include "state/project_read_file.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;

constexpr std::string_view HELLO = "bridge.hello";

std::string newSessionId() {
    std::random_device random;
    std::ostringstream id;
    for (int i = 0; i < 4; ++i) id << std::hex << std::setw(8) << std::setfill('0') << random();
    return id.str();
}

// The rejection text of a failure: the project's own message, never a library's.
std::string failureText(const std::string& command) {
    try {
        throw;
    } catch (const Exception& failure) {
        return failure.what();
    } catch (...) {
        return command + " failed";
    }
}

// A proposed file that is a symbolic link would be written through by a user who only accepts
// the proposal (a project can hold a link with the agent's name leading anywhere): its folder
// alone is proposed then, and the user names the file.
std::optional<std::string> proposalWithoutLink(const std::optional<std::string>& proposed) {
    struct stat info {};
    if (!proposed || ::lstat(proposed->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return proposed;
    log::Log::w("Not proposing " + *proposed + " as the output: it is a symbolic link, never written through "
                "unless named; choose a file name");
    const auto slash = proposed->rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return slash == 0 ? std::string("/") : proposed->substr(0, slash);
}

std::vector<host::DialogFilter> filtersOf(const MessageFields& args) {
    std::vector<host::DialogFilter> filters;
    const auto* list = args.optionalArray("filters");
    if (list == nullptr) return filters;
    for (const auto& entry : *list) {
        if (!entry.is_object()) args.refuse("filters", "an array of {name, extensions} objects");
        const MessageFields filter(entry, args.command() + " filters");
        host::DialogFilter parsed{filter.string("name"), {}};
        const auto* extensions = filter.optionalArray("extensions");
        if (extensions == nullptr) filter.refuse("extensions", "an array of strings");
        for (const auto& extension : *extensions) {
            if (!extension.is_string()) filter.refuse("extensions", "an array of strings");
            parsed.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(parsed));
    }
    return filters;
}

json entriesToJson(const std::vector<host::DirEntry>& entries) {
    json list = json::array();
    for (const auto& entry : entries) {
        list.push_back(json{{"path", entry.path},
                            {"isDirectory", entry.isDirectory ? json(*entry.isDirectory) : json(nullptr)}});
    }
    return list;
}

}  // namespace

const std::map<std::string, PageBridge::Command, std::less<>>& PageBridge::commands() {
    static const std::map<std::string, Command, std::less<>> table{
        {std::string(HELLO), &PageBridge::hello},
        {"host.fs.readBytes", &PageBridge::readBytes},
        {"host.fs.writeBytes", &PageBridge::writeBytes},
        {"host.fs.readText", &PageBridge::readText},
        {"host.fs.writeText", &PageBridge::writeText},
        {"host.fs.exists", &PageBridge::exists},
        {"host.fs.createDirectory", &PageBridge::createDirectory},
        {"host.fs.listDirectory", &PageBridge::listDirectory},
        {"host.path.appConfigDirectory", &PageBridge::appConfigDirectory},
        {"host.path.resolveResource", &PageBridge::resolveResource},
        {"host.dialog.open", &PageBridge::openDialog},
        {"host.dialog.save", &PageBridge::saveDialog},
        {"host.dialog.message", &PageBridge::messageDialog},
        {"host.os.platform", &PageBridge::platform},
        {"host.process.exit", &PageBridge::exitProcess},
        {"host.app.version", &PageBridge::version},
        {"host.window.setTitle", &PageBridge::setTitle},
        {"host.invoke", &PageBridge::invoke},
        {"app.dispatch", &PageBridge::dispatchAction},
        {"app.settings.get", &PageBridge::getSetting},
        {"app.settings.set", &PageBridge::setSetting},
        {"app.project.setRoot", &PageBridge::setProjectRoot},
        {"app.glyph.render", &PageBridge::renderGlyph},
        {"app.glyph.pickPicture", &PageBridge::pickPicture},
    };
    return table;
}

PageBridge::PageBridge(BridgeServices services, EventSink sink)
    : services_(services), sink_(std::move(sink)), logSink_(services.loop) {
    unsubscribe_ = services_.store.subscribe([this](const state::StatePtr& state, const state::Dispatch& dispatch) {
        state_ = state;
        dispatch_ = dispatch;
        pushState();
    });
    removeCompileListener_ = services_.store.compilerListeners().addListener(
        [this](const state::CompileEggAction& action) { emit("compile", compileEventToJson(action)); });
}

PageBridge::~PageBridge() {
    *alive_ = false;
    if (services_.verification != nullptr) services_.verification->connect(nullptr);
    removeCompileListener_();
    unsubscribe_();
}

void PageBridge::emit(std::string_view name, const json& data) {
    if (session_.empty()) return;
    sink_(eventText(name, data));
}

void PageBridge::pushState() {
    if (state_) emit("state", stateToJson(*state_, services_.store.eggCompiler().isCompiling(), images_));
}

void PageBridge::handle(const json& message, ReplyFunction replyFunction) {
    const PageReply reply(std::move(replyFunction));
    if (!message.is_object()) return reply.reject("a bridge message must be an object");
    const auto commandField = message.find("command");
    if (commandField == message.end() || !commandField->is_string()) {
        return reply.reject("a bridge message's \"command\" must be a string");
    }
    const auto& name = commandField->get_ref<const std::string&>();
    const auto command = commands().find(name);
    if (command == commands().end()) return reply.reject("command " + name + " not found");

    if (name != HELLO) {
        const auto session = message.find("session");
        if (session_.empty() || session == message.end() || !session->is_string() || *session != session_) {
            return reply.reject("stale page session");
        }
    }
    static const json NO_ARGUMENTS = json::object();
    const auto argsField = message.find("args");
    const json& args = argsField == message.end() ? NO_ARGUMENTS : *argsField;
    if (!args.is_object()) return reply.reject(name + ": the message's \"args\" must be an object");

    try {
        (this->*(command->second))(MessageFields(args, name), reply);
    } catch (...) {
        reply.reject(failureText(name));
    }
}

void PageBridge::onWorker(const std::string& command, const PageReply& reply, std::function<json()> work) {
    services_.tasks.start([&loop = services_.loop, command, reply, work = std::move(work)] {
        BridgeReply answer;
        try {
            answer = work();
        } catch (...) {
            answer = host::CommandRejected{failureText(command)};
        }
        loop.post([reply, answer = std::move(answer)] { reply.answer(answer); });
    });
}

void PageBridge::hello(const MessageFields&, const PageReply& reply) {
    session_ = newSessionId();
    const auto emitEvent = [this](std::string_view name, const json& data) { emit(name, data); };
    if (services_.verification != nullptr) services_.verification->connect(emitEvent);
    logSink_.connect(emitEvent);
    reply.resolve(json{{"session", session_}});
    pushState();
}

void PageBridge::readBytes(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply, [&host = services_.host, path = args.path("path")] {
        return json(bytes::encodeBase64(host.readBytes(path)));
    });
}

void PageBridge::writeBytes(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply,
             [&host = services_.host, path = args.path("path"), data = args.string("data"), command = args.command()] {
                 const auto decoded = bytes::decodeBase64(data, host::MAX_READ_BYTES);
                 if (!decoded) {
                     throw MalformedMessage(command + ": the argument \"data\" must be Base64 of at most " +
                                            std::to_string(host::MAX_READ_BYTES) + " bytes");
                 }
                 host.writeBytes(path, *decoded);
                 return json(nullptr);
             });
}

void PageBridge::readText(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply, [&host = services_.host, name = args.path("name")] {
        return json(host.readText(name));
    });
}

void PageBridge::writeText(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply, [&host = services_.host, name = args.path("name"), text = args.string("text")] {
        host.writeText(name, text);
        return json(nullptr);
    });
}

void PageBridge::exists(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply,
             [&host = services_.host, path = args.path("path"), relative = args.optionalBool("relativeToConfig", false)] {
                 return json(host.exists(path, relative));
             });
}

void PageBridge::createDirectory(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply,
             [&host = services_.host, path = args.path("path"), recursive = args.optionalBool("recursive", false)] {
                 host.createDirectory(path, recursive);
                 return json(nullptr);
             });
}

void PageBridge::listDirectory(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply, [&host = services_.host, path = args.path("path")] {
        return entriesToJson(host.listDirectory(path));
    });
}

void PageBridge::appConfigDirectory(const MessageFields&, const PageReply& reply) {
    reply.resolve(services_.host.appConfigDirectory());
}

void PageBridge::resolveResource(const MessageFields& args, const PageReply& reply) {
    reply.resolve(services_.host.resolveResource(args.path("path")));
}

void PageBridge::openDialog(const MessageFields& args, const PageReply& reply) {
    host::OpenDialogOptions options;
    options.title = args.optionalString("title").value_or("");
    options.defaultPath = args.optionalPath("defaultPath");
    options.directory = args.optionalBool("directory", false);
    options.multiple = args.optionalBool("multiple", false);
    options.recursive = args.optionalBool("recursive", false);
    options.filters = filtersOf(args);
    std::weak_ptr<bool> alive = alive_;
    services_.dialogs.open(options, [alive, &scope = services_.host.scope(), options, reply,
                                     command = args.command()](std::optional<std::vector<std::string>> picked) {
        if (alive.expired()) return;
        if (!picked || picked->empty()) return reply.resolve(nullptr);
        // The page hears of one path unless it asked for several: only that one is granted.
        if (!options.multiple) picked->resize(1);
        try {
            // What the user picked becomes reachable, as the chooser's grant.
            for (const auto& path : *picked) {
                if (options.directory) {
                    scope.allowDirectory(path, options.recursive);
                } else {
                    scope.allowFile(path);
                }
            }
        } catch (...) {
            return reply.reject(failureText(command));
        }
        reply.resolve(options.multiple ? json(*picked) : json(picked->front()));
    });
}

void PageBridge::saveDialog(const MessageFields& args, const PageReply& reply) {
    host::SaveDialogOptions options;
    options.title = args.optionalString("title").value_or("");
    options.defaultPath = proposalWithoutLink(args.optionalPath("defaultPath"));
    options.filters = filtersOf(args);
    std::weak_ptr<bool> alive = alive_;
    services_.dialogs.save(options, [alive, &scope = services_.host.scope(), reply,
                                     command = args.command()](std::optional<std::string> picked) {
        if (alive.expired()) return;
        if (!picked) return reply.resolve(nullptr);
        try {
            scope.allowFile(*picked);
        } catch (...) {
            return reply.reject(failureText(command));
        }
        reply.resolve(*picked);
    });
}

void PageBridge::messageDialog(const MessageFields& args, const PageReply& reply) {
    host::MessageOptions options{args.optionalString("title"), args.optionalString("type")};
    const auto text = args.string("text");
    services_.dialogs.message(text, options, [reply] { reply.resolve(nullptr); });
}

void PageBridge::platform(const MessageFields&, const PageReply& reply) { reply.resolve(services_.host.platform()); }

void PageBridge::exitProcess(const MessageFields& args, const PageReply& reply) {
    const auto code = static_cast<int>(args.integer("code", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    reply.resolve(nullptr);
    services_.window.requestExit(code);
}

void PageBridge::version(const MessageFields&, const PageReply& reply) { reply.resolve(services_.host.version()); }

void PageBridge::setTitle(const MessageFields& args, const PageReply& reply) {
    const auto title = args.string("title");
    services_.window.setTitle(title);
    services_.host.setTitle(title);
    reply.resolve(nullptr);
}

void PageBridge::invoke(const MessageFields& args, const PageReply& reply) {
    const auto command = args.string("command");
    static const json NO_ARGUMENTS = json::object();
    const auto* arguments = args.optionalObject("args");
    // The handler answers inside the call (is_dir) or from a worker (add_gno): either way
    // the page hears it from the loop.
    services_.host.commands().handle(command, arguments != nullptr ? *arguments : NO_ARGUMENTS,
                                     [&loop = services_.loop, reply](host::CommandAnswer answer) {
                                         loop.post([reply, answer = std::move(answer)] { reply.answer(answer); });
                                     });
}

GlyphSources PageBridge::glyphSources() {
    return GlyphSources{state_.get(), state::projectReadFile(services_.projectFiles), images_};
}

void PageBridge::dispatchAction(const MessageFields& args, const PageReply& reply) {
    auto action = pageActionFromJson(args.object("action"), glyphSources());
    dispatch_(std::move(action));
    reply.resolve(nullptr);
}

void PageBridge::getSetting(const MessageFields& args, const PageReply& reply) {
    const auto setting = pageSetting(args.string("key"), args.command());
    onWorker(args.command(), reply, [&settings = services_.settings, get = setting.get] {
        const auto value = (settings.*get)();
        return value ? json(*value) : json(nullptr);
    });
}

void PageBridge::setSetting(const MessageFields& args, const PageReply& reply) {
    const auto setting = pageSetting(args.string("key"), args.command());
    onWorker(args.command(), reply, [&settings = services_.settings, set = setting.set, value = args.path("value")] {
        return json((settings.*set)(value));
    });
}

void PageBridge::setProjectRoot(const MessageFields& args, const PageReply& reply) {
    services_.projectFiles->setProjectRoot(args.path("path"));
    reply.resolve(nullptr);
}

void PageBridge::renderGlyph(const MessageFields& args, const PageReply& reply) {
    // The state's own object, when it is that glyph: the preview and the compile share its caches.
    auto glyph = stateGlyphOr(state_.get(), glyphFromJson(args.object("glyph"), args.command(), glyphSources()));
    onWorker(args.command(), reply, [glyph = std::move(glyph)] { return glyphPreviewJson(glyph); });
}

void PageBridge::pickPicture(const MessageFields& args, const PageReply& reply) {
    const auto male = args.boolean("male");
    auto path = args.path("path");
    auto filename = args.string("filename");
    std::weak_ptr<bool> alive = alive_;
    services_.tasks.start([this, alive, male, path = std::move(path), filename = std::move(filename), reply,
                           readFile = state::projectReadFile(services_.projectFiles), session = session_,
                           command = args.command(), &loop = services_.loop]() mutable {
        std::optional<glyphs::BitmapGlyph> glyph;
        try {
            // A picture that cannot be read or decoded is logged there, and the glyph stays.
            glyph = glyphs::loadBitmapGlyph(path, std::move(filename), readFile);
        } catch (...) {
            return loop.post([reply, text = failureText(command)] { reply.reject(text); });
        }
        if (!glyph) return loop.post([reply] { reply.resolve(nullptr); });
        // `this` is used only on the loop, and only while the bridge lives.
        loop.post([this, alive, male, reply, session, glyph = std::move(*glyph)] {
            if (alive.expired()) return;
            // A page loaded since the pick began may not have its glyph changed by it.
            if (session != session_) return reply.reject("stale page session");
            dispatch_(state::SetGlyphAction{male, glyph});
            reply.resolve(glyphToJson(glyph, images_));
        });
    });
}

}  // namespace ovicraft::desktop
