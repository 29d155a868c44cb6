/*
 * Checks a command's name and arguments, runs it and passes the answer to a reply callback.
 * Directory tests reply inside handle(), while grants are posted to the task pool and reply from
 * there; call() hides the difference by waiting on a future. Both commands write their failures to
 * one shared stream under a mutex.
 */
#include "host/native_commands.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <future>

#include "paths/normalised_path.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::host {

namespace {

std::string osError(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

}  // namespace

std::string quotedPath(const std::string& path) { return text::quotedForTerminal(path); }

NativeCommandHandler::NativeCommandHandler(FileAccessScope& scope, tasks::TaskPool& pool, std::ostream& diagnostics)
    : scope_(scope), pool_(pool), diagnostics_(diagnostics) {}

void NativeCommandHandler::handle(const std::string& command, const nlohmann::json& arguments, CommandReply reply) {
    if (command != "is_dir" && command != "add_gno") {
        reply(CommandRejected{"command " + command + " not found"});
        return;
    }
    // find is asked only of an object; arrays, strings and null end in the same rejection as a
    // missing path.
    const auto path = arguments.is_object() ? arguments.find("path") : arguments.end();
    if (!arguments.is_object() || path == arguments.end() || !path->is_string()) {
        reply(CommandRejected{"invalid args `path` for command `" + command + "`: expected a string"});
        return;
    }
    if (command == "is_dir") {
        reply(nlohmann::json(isDir(path->get<std::string>())));
        return;
    }
    // The path is copied and the reply moved into the task, since the caller's arguments may be
    // gone when it runs. The handler itself is captured by pointer and must outlive its queued
    // tasks.
    pool_.post([this, reply = std::move(reply), value = path->get<std::string>()] { reply(nlohmann::json(addGno(value))); });
}

CommandAnswer NativeCommandHandler::call(const std::string& command, const nlohmann::json& arguments) {
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto answer = std::make_shared<std::promise<CommandAnswer>>();
    auto future = answer->get_future();
    handle(command, arguments, [answer](CommandAnswer value) { answer->set_value(std::move(value)); });
    return future.get();
}

bool NativeCommandHandler::isDir(const std::string& path) {
    std::string problem;
    if (paths::containsNulByte(path)) {
        // The system would look up only the part before the NUL: another path.
        problem = "Path contains a NUL byte";
    } else {
        struct stat info {};
        // A directory of mode 0x41ED masks to 0x4000. Something that exists but is no directory
        // gives false without a diagnostic line.
        if (::stat(path.c_str(), &info) == 0) return (info.st_mode & 0xF000) == 0x4000;
        problem = osError(errno);
    }
    std::lock_guard lock(diagnosticsMutex_);
    diagnostics_ << "Error checking is dir; " << problem << "; <" << quotedPath(path) << "> " << std::endl;
    return false;
}

bool NativeCommandHandler::addGno(const std::string& path) {
    // "a.GNO" is granted as it stands, "a.b" becomes "a.b.gno".
    const auto granted = text::toLowerAscii(path).ends_with(".gno") ? path : path + ".gno";
    try {
        scope_.allowFile(granted);
        return true;
    } catch (const std::exception& failure) {
        std::lock_guard lock(diagnosticsMutex_);
        diagnostics_ << "Failed to add gno path " << failure.what() << std::endl;
        return false;
    }
}

}  // namespace ovicraft::host
