#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "errors/exception.hpp"

namespace ovicraft::cli {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_INPUT = 1;  // bad input: a file that cannot be read, a damaged file
inline constexpr int EXIT_USAGE = 2;          // bad usage: unknown option, missing argument

// Raised by a command for a malformed command line; reported with the command's usage.
class UsageError : public Exception {
public:
    using Exception::Exception;
};

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
};

// One subcommand: `run` gets the arguments after its name and answers the exit status.
struct CliCommand {
    std::string_view name;
    std::string_view usage;    // e.g. "inspect FILE.agents [--json]"
    std::string_view summary;  // one line for --help
    int (*run)(std::span<const std::string> args, CliStreams& io);
};

// Every subcommand, in the order --help lists them.
std::span<const CliCommand> cliCommands();

}  // namespace ovicraft::cli
