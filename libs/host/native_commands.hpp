#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/file_access_scope.hpp"
#include "tasks/task_pool.hpp"

namespace ovicraft::host {

// A command's answer: its JSON result, or a rejection text.
struct CommandRejected {
    std::string text;
};
using CommandAnswer = std::variant<nlohmann::json, CommandRejected>;
using CommandReply = std::function<void(CommandAnswer)>;

// The one handler for native commands called through host.invoke:
//   is_dir  {"path": string} -> bool, answered inside the call;
//   add_gno {"path": string} -> bool, answered from a background task.
// Well-formed calls are never rejected; failures answer false with a diagnostic line on
// the diagnostics stream (standard output in the window).
class NativeCommandHandler {
public:
    NativeCommandHandler(FileAccessScope& scope, tasks::TaskPool& pool, std::ostream& diagnostics);

    // The reply may run on another thread (add_gno) or before this returns (is_dir).
    void handle(const std::string& command, const nlohmann::json& arguments, CommandReply reply);

    // Waits for the answer.
    CommandAnswer call(const std::string& command, const nlohmann::json& arguments);

    // The two commands themselves, for the host's typed file services: answered in the call.
    bool isDir(const std::string& path);
    bool addGno(const std::string& path);

private:
    FileAccessScope& scope_;
    tasks::TaskPool& pool_;
    std::ostream& diagnostics_;
    std::mutex diagnosticsMutex_;
};

// The path in double quotes, with quotes, backslashes and control characters escaped.
std::string quotedPath(const std::string& path);

}  // namespace ovicraft::host
