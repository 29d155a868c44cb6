#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"

namespace ovicraft::cli {

// Whether a command line that could not be read asked for --json (before any "--") from a
// command that offers it: its usage failure is then told as JSON too.
bool asksForJson(const CommandSpec& spec, std::span<const std::string> args);

// What a command asked for JSON prints on standard output when it fails, beside the line on
// standard error: {"error": {"command", "message", "exitStatus"}}, so that a script reading
// the output finds an answer rather than nothing.
void printJsonFailure(std::ostream& out, std::string_view command, const std::string& message, int exitStatus);

}  // namespace ovicraft::cli
