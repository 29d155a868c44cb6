#pragma once

#include <span>
#include <string>

#include "cli/cli_command.hpp"

namespace ovicraft::cli_docs {

// The word lists that the bash completion script (ovicraft.bash beside this file, which reads
// them) completes from, for these commands: the commands (and a group's sub-commands), each
// command's options, and for every argument and option value what valueCompletion() says, as
// bash assignments to follow the script.
std::string bashCompletion(std::span<const cli::CliCommand> commands);

}  // namespace ovicraft::cli_docs
