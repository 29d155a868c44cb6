// The page's generic host services ("host.*"): files, paths, dialogs, the window, the process.
#include "desktop/bridge/page_bridge.hpp"

#include <sys/stat.h>

#include <limits>

#include "bytes/base64.hpp"
#include "host/regular_file.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;

// A proposed file that is a symbolic link would be written through by a user who only accepts
// the proposal (a project can hold a link with the agent's name leading anywhere): its folder
// alone is proposed then, and the user names the file.
std::optional<std::string> proposalWithoutLink(const std::optional<std::string>& proposed) {
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it. A path it cannot examine, such
    // as a file not made yet, is proposed unchanged.
    if (!proposed || ::lstat(proposed->c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return proposed;
    log::Log::w("Not proposing " + *proposed + " as the output: it is a symbolic link, never written through "
                "unless named; choose a file name");
    const auto slash = proposed->rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // "/work/egg.agents" becomes "/work" and "/egg.agents" becomes "/", where cutting at the slash
    // would leave an empty text. A bare "egg.agents" has no folder to offer, so nothing is
    // proposed.
    return slash == 0 ? std::string("/") : proposed->substr(0, slash);
}

// An absent "filters" means no filters, but each entry given must be an object with a name and an
// array of string extensions. One bad entry refuses the whole message instead of being skipped.
std::vector<host::DialogFilter> filtersOf(const MessageFields& args) {
    std::vector<host::DialogFilter> filters;
    const auto* list = args.optionalArray("filters");
    if (list == nullptr) return filters;
    for (const auto& entry : *list) {
        if (!entry.is_object()) args.refuse("filters", "an array of {name, extensions} objects");
        const MessageFields filter(entry, args.command() + " filters");
        host::DialogFilter parsed{filter.string("name"), {}};
        const auto* extensions = filter.optionalArray("extensions");
        // The loop below dereferences `extensions`, so this relies on refuse not returning.
        if (extensions == nullptr) filter.refuse("extensions", "an array of strings");
        for (const auto& extension : *extensions) {
            if (!extension.is_string()) filter.refuse("extensions", "an array of strings");
            parsed.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(parsed));
    }
    return filters;
}

// isDirectory has three states for the page: true, false, and null when the entry's kind is not
// known.
json entriesToJson(const std::vector<host::DirEntry>& entries) {
    json list = json::array();
    for (const auto& entry : entries) {
        list.push_back(json{{"path", entry.path},
                            {"isDirectory", entry.isDirectory ? json(*entry.isDirectory) : json(nullptr)}});
    }
    return list;
}

}  // namespace

const PageBridge::CommandTable& PageBridge::hostServices() {
    // Built once, on the first call, and shared from then on. Each handler has the same signature
    // and must answer through `reply`, either inside the call or later from a worker or dialog
    // callback.
    static const CommandTable table{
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
    };
    return table;
}

void PageBridge::readBytes(const MessageFields& args, const PageReply& reply) {
    // The path is read while the lambda is made, so the work carries its own copy and does not
    // need `args` later. The host is held by reference and must outlive the work. The other file
    // handlers follow the same pattern.
    onWorker(args.command(), reply, [&host = services_.host, path = args.path("path")] {
        return json(bytes::encodeBase64(host.readBytes(path)));
    });
}

void PageBridge::writeBytes(const MessageFields& args, const PageReply& reply) {
    onWorker(args.command(), reply,
             [&host = services_.host, path = args.path("path"), data = args.string("data"), command = args.command()] {
                 // Decoding is part of the work, not of the call. Its limit is on the decoded
                 // bytes, not on the length of the text, and nothing is written unless the whole
                 // text decodes.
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
    // Answered within the call, without onWorker, as are the resource path, platform and version.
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
    // The callback runs later, perhaps after the bridge is gone. It holds only a weak reference,
    // so it does not keep the bridge's marker alive, and it returns before touching `scope` when
    // that has expired.
    std::weak_ptr<bool> alive = alive_;
    services_.dialogs.open(options, [alive, &scope = services_.host.scope(), options, reply,
                                     command = args.command()](std::optional<std::vector<std::string>> picked) {
        if (alive.expired()) return;
        // A cancel is an ordinary answer, null, not a rejection. An empty list counts as a cancel
        // too, which also keeps front() below valid.
        if (!picked || picked->empty()) return reply.resolve(nullptr);
        // The page hears of one path unless it asked for several: only that one is granted.
        if (!options.multiple) picked->resize(1);
        try {
            // What the user picked becomes reachable, as the chooser's grant.
            for (const auto& path : *picked) {
                // "recursive" matters only for folders. `options` is captured by value because
                // these flags are needed after openDialog has returned.
                if (options.directory) {
                    scope.allowDirectory(path, options.recursive);
                } else {
                    scope.allowFile(path);
                }
            }
        } catch (...) {
            // The page gets no path when a grant throws, so it never hears of a pick whose grants
            // did not all succeed.
            return reply.reject(failureText(command));
        }
        // The shape follows the request, not the number picked: with "multiple" even one path
        // arrives as an array, otherwise as a plain string.
        reply.resolve(options.multiple ? json(*picked) : json(picked->front()));
    });
}

void PageBridge::saveDialog(const MessageFields& args, const PageReply& reply) {
    host::SaveDialogOptions options;
    options.title = args.optionalString("title").value_or("");
    // The link check is for the proposal only. A path the user picks is granted below as it was
    // picked.
    options.defaultPath = proposalWithoutLink(args.optionalPath("defaultPath"));
    options.filters = filtersOf(args);
    std::weak_ptr<bool> alive = alive_;
    services_.dialogs.save(options, [alive, &scope = services_.host.scope(), reply,
                                     command = args.command()](std::optional<std::string> picked) {
        if (alive.expired()) return;
        if (!picked) return reply.resolve(nullptr);
        try {
            // Granted before the page hears of the path, so that a write sent right after the
            // answer finds it allowed. The grant is for this one file, not for its folder.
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
    // The answer is null once the box is done and tells nothing about how it was closed. Only
    // `reply` is captured, so no check for a living bridge is made.
    services_.dialogs.message(text, options, [reply] { reply.resolve(nullptr); });
}

void PageBridge::platform(const MessageFields&, const PageReply& reply) { reply.resolve(services_.host.platform()); }

void PageBridge::exitProcess(const MessageFields& args, const PageReply& reply) {
    // The bounds are those of int, so the cast cannot change the value.
    const auto code = static_cast<int>(args.integer("code", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Answered before the exit is requested, while the page can still be there to hear it.
    reply.resolve(nullptr);
    services_.window.requestExit(code);
}

void PageBridge::version(const MessageFields&, const PageReply& reply) { reply.resolve(services_.host.version()); }

void PageBridge::setTitle(const MessageFields& args, const PageReply& reply) {
    const auto title = args.string("title");
    // The title goes to both the window and the host service; leaving out either call would let
    // the two differ.
    services_.window.setTitle(title);
    services_.host.setTitle(title);
    reply.resolve(nullptr);
}

void PageBridge::invoke(const MessageFields& args, const PageReply& reply) {
    const auto command = args.string("command");
    // Static, so a reference to it stays valid even if a handler keeps using its arguments after
    // this call returns. A command sent without "args" thus sees an empty object, never a null.
    static const json NO_ARGUMENTS = json::object();
    const auto* arguments = args.optionalObject("args");
    // The handler answers inside the call (is_dir) or from a worker (add_gno): either way
    // the page hears it from the loop.
    services_.host.commands().handle(command, arguments != nullptr ? *arguments : NO_ARGUMENTS,
                                     [&loop = services_.loop, reply](host::CommandAnswer answer) {
                                         // The answer is moved into the posted task and `reply`
                                         // copied, because the handler's callback may have ended
                                         // by the time the loop runs it.
                                         loop.post([reply, answer = std::move(answer)] { reply.answer(answer); });
                                     });
}

}  // namespace ovicraft::desktop
