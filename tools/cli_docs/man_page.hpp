#pragma once

#include <span>
#include <string>

#include "cli/cli_command.hpp"

namespace ovicraft::cli_docs {

// The manual page ovicraft(1) in roff (man macros): the window and the command line, then
// every command of the table with its synopsis, summary, arguments and options, and the
// options that every command takes, exit statuses and files.
std::string manPage(std::span<const cli::CliCommand> commands);

}  // namespace ovicraft::cli_docs
