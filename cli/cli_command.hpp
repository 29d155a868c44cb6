#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"
#include "errors/exception.hpp"

namespace ovicraft::cli {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_INPUT = 1;  // bad input: a file that cannot be read, a damaged file
inline constexpr int EXIT_USAGE = 2;          // bad usage: unknown option, missing argument
inline constexpr int EXIT_INTERRUPTED = 130;  // stopped by Ctrl-C before it was done

// Raised for a malformed command line; reported with the command's usage.
class UsageError : public Exception {
public:
    using Exception::Exception;
};

struct CliStreams {
    std::ostream& out;
    std::ostream& err;
};

// One command: what it accepts, and `run`, which gets the arguments as parsed against it
// and answers the exit status. A command of two words ("genome info") belongs to the group
// named by its first word.
struct CliCommand {
    CommandSpec spec;
    int (*run)(const ParsedArguments& args, CliStreams& io);
};

// Runs the command and turns every failure into a message on standard error: the project's
// own failures with their message, a usage error with the command's usage (exit status 2),
// and a standard-library failure (out of memory, a size too large, anything else) with words
// of ours naming the command's file, never the library's text (exit status 1).
int runCommand(const CliCommand& command, const ParsedArguments& arguments, CliStreams& io);

// Every command, in the order --help lists them.
std::span<const CliCommand> cliCommands();

}  // namespace ovicraft::cli
