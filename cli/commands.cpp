#include <array>

#include "cli/cli_command.hpp"

namespace ovicraft::cli {

// Each subcommand's entry point, defined in its own <name>_command.cpp.
// (Declare it here and add its row below, in the order --help shows them.)

std::span<const CliCommand> cliCommands() {
    static const std::array<CliCommand, 0> commands{{
    }};
    return commands;
}

}  // namespace ovicraft::cli
