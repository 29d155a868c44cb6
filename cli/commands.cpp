#include <array>

#include "cli/cli_command.hpp"

namespace ovicraft::cli {

// Each subcommand's entry point, defined in its own <name>_command.cpp.
// (Declare it here and add its row below, in the order --help shows them.)
int runInspectCommand(std::span<const std::string> args, CliStreams& io);

std::span<const CliCommand> cliCommands() {
    static const std::array<CliCommand, 1> commands{{
        {"inspect", "inspect FILE.agents [--json]", "list the blocks and tags of an agent file", runInspectCommand},
    }};
    return commands;
}

}  // namespace ovicraft::cli
