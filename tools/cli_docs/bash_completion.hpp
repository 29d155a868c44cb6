#pragma once

#include <span>
#include <string>

#include "cli/cli_command.hpp"

namespace ovicraft::cli_docs {

// The bash completion script of `ovicraft` for these commands: the commands (and a group's
// sub-commands), each command's options, and for every argument and option value what
// valueCompletion() says. It defines the function _ovicraft and registers it for ovicraft.
std::string bashCompletion(std::span<const cli::CliCommand> commands);

}  // namespace ovicraft::cli_docs
