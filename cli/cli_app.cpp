/*
 * Turns the argument list into an exit status. General help and the version are answered in
 * runCli; anything else goes to dispatch, which looks the first word up in the command table,
 * parses the rest, sets the process-wide log and path switches and passes on to runCommand. There
 * the exceptions a command throws become a message and a status. Usage mistakes found by the
 * parser and those raised by the command end in the same usageFailure, so they look alike to the
 * user.
 */
#include "cli/cli_app.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "cli/cli_command.hpp"
#include "cli/cli_log.hpp"
#include "cli/json_failure.hpp"
#include "text/terminal_text.hpp"
#include "vfs/vfs_switches.hpp"
#include "version/version.hpp"

namespace ovicraft::cli {

namespace {

// Padding for the summary column of the help; printHelp cuts from it what a name leaves free.
constexpr std::string_view HELP_COLUMN = "                  ";

// A name without a space comes back whole, because find then answers npos; "genome info" gives
// "genome".
std::string_view firstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

// The commands whose name starts with the word: one command, or a group ("genome").
std::vector<const CliCommand*> commandsOf(std::string_view word) {
    // The pointers lead into the command table and keep its order. The whole first word must
    // match, so an abbreviation finds nothing.
    std::vector<const CliCommand*> found;
    for (const auto& command : cliCommands()) {
        if (firstWord(command.spec.name) == word) found.push_back(&command);
    }
    return found;
}

// Only the first entry is looked at, so a one-word command and a group must not share their first
// word in the table.
bool isGroup(const std::vector<const CliCommand*>& commands) {
    return !commands.empty() && commands.front()->spec.name.find(' ') != std::string_view::npos;
}

// Joins the second words for a message: three names give "a, b or c", two give "a or b", and one
// stands without a separator.
std::string subcommandNames(const std::vector<const CliCommand*>& group) {
    std::string names;
    for (std::size_t k = 0; k < group.size(); ++k) {
        if (k > 0) names += k + 1 == group.size() ? " or " : ", ";
        names += group[k]->spec.name.substr(group[k]->spec.name.find(' ') + 1);
    }
    return names;
}

void printHelp(std::ostream& out) {
    out << APP_NAME << ' ' << APP_VERSION << " - compiles a Creatures 3 breed folder into an egg agent\n\n"
        << "Usage:\n"
        << "  ovicraft                 (no arguments) open the window\n"
        << "  ovicraft [--help | --version]\n";
    for (const auto& command : cliCommands()) out << "  ovicraft " << usageLine(command.spec) << '\n';
    out << "\nCommands:\n";
    for (const auto& command : cliCommands()) {
        const auto& name = command.spec.name;
        // A name as long as the column or longer still gets one space, so it never runs into its
        // summary; the size comparison also keeps the unsigned subtraction from wrapping.
        out << "  " << name << HELP_COLUMN.substr(0, name.size() < HELP_COLUMN.size() ? HELP_COLUMN.size() - name.size() : 1)
            << command.spec.summary << '\n';
    }
    out << "\nOptions:\n"
        << "  --help      show this help and exit\n"
        << "  --version   show the version and exit\n"
        << "\nEvery command takes --help ('ovicraft help COMMAND' does the same) and --verbose, which shows\n"
        << "the whole log on standard error; without it only warnings and errors are shown.\n";
}

void printUsage(std::ostream& err) {
    err << "usage: ovicraft [--help | --version] <command> [arguments]\n"
        << "Try 'ovicraft --help' for the list of commands.\n";
}

void printGroupHelp(const std::vector<const CliCommand*>& group, std::ostream& out) {
    for (std::size_t k = 0; k < group.size(); ++k) {
        if (k > 0) out << '\n';
        printCommandHelp(group[k]->spec, out);
    }
}

// `jsonOut`, when the command line asked for JSON, gets the failure as JSON too.
int usageFailure(std::string_view name, const std::string& message, const std::vector<const CliCommand*>& commands,
                 std::ostream& err, std::ostream* jsonOut = nullptr) {
    // The JSON goes to standard output in addition to the text on the error stream, not in its
    // place.
    if (jsonOut != nullptr) printJsonFailure(*jsonOut, name, message, EXIT_USAGE);
    err << "ovicraft " << name << ": " << text::escapeControlsForTerminal(message) << '\n';
    for (std::size_t k = 0; k < commands.size(); ++k) {
        err << (k == 0 ? "usage: ovicraft " : "       ovicraft ") << usageLine(commands[k]->spec) << '\n';
    }
    return EXIT_USAGE;
}

// Needs at least one argument, and one more after "help", because front() is called without a
// check. runCli keeps to this by answering an empty line and a lone "help" itself.
int dispatch(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const bool askedForHelp = args.front() == "help";
    if (askedForHelp) args = args.subspan(1);
    const auto commands = commandsOf(args.front());
    if (commands.empty()) {
        err << "ovicraft: unknown " << (args.front().starts_with('-') ? "option" : "command") << " '"
            << text::escapeForTerminal(args.front()) << "'\n";
        printUsage(err);
        return EXIT_USAGE;
    }
    const auto group = args.front();
    // Already the answer for a one-word command; for a group it is replaced below once the
    // sub-command is known.
    const CliCommand* command = commands.front();
    args = args.subspan(1);
    if (isGroup(commands)) {
        if (args.empty() || args.front() == "--help" || args.front() == "-h") {
            // "help genome" and "genome --help" print the help of the whole group with status 0,
            // while a bare "genome" is a usage error that lists the sub-commands.
            if (askedForHelp || !args.empty()) {
                printGroupHelp(commands, out);
                return EXIT_OK;
            }
            return usageFailure(group, "missing sub-command: " + subcommandNames(commands), commands, err);
        }
        // Skips the group word and the space after it: for "genome info" the text compared starts
        // at index 7, "info".
        const auto chosen = std::ranges::find_if(commands, [&](const CliCommand* c) {
            return c->spec.name.substr(group.size() + 1) == args.front();
        });
        if (chosen == commands.end()) {
            return usageFailure(group, "unknown sub-command '" + args.front() + "': expected " + subcommandNames(commands),
                                commands, err);
        }
        command = *chosen;
        args = args.subspan(1);
    }
    if (askedForHelp) {
        // By now the command's own words are taken off, so anything left, as in "help genome info
        // extra", is one word too many.
        if (!args.empty()) return usageFailure("help", "unexpected argument '" + args.front() + "'", {command}, err);
        printCommandHelp(command->spec, out);
        return EXIT_OK;
    }

    ParsedArguments arguments;
    try {
        arguments = parseArguments(command->spec, args);
    } catch (const UsageError& failure) {
        // The parse threw, so `arguments` holds no options to ask; whether JSON was wanted has to
        // be found in the raw words.
        return usageFailure(command->spec.name, failure.what(), {command}, err,
                            asksForJson(command->spec, args) ? &out : nullptr);
    }
    if (arguments.help) {
        printCommandHelp(command->spec, out);
        return EXIT_OK;
    }
    // Done only once the command line has parsed and is not a request for help, and before the
    // command runs, so that its first log lines already obey --verbose.
    configureCliLog(arguments.verbose());
    // Paths on a command line may be relative; the host resolves them from the current folder.
    vfs::VfsSwitches::pathsMustBeAbsolute = false;
    CliStreams io{out, err};
    return runCommand(*command, arguments, io);
}

}  // namespace

int runCommand(const CliCommand& command, const ParsedArguments& arguments, CliStreams& io) {
    const auto name = command.spec.name;
    const bool json = arguments.has("--json");
    // Names the first positional argument only, even when the command was given several files.
    const std::string subject =
        arguments.positionals.empty() ? "" : " while reading " + arguments.positionals.front();
    std::string message;
    try {
        return command.run(arguments, io);
    } catch (const UsageError& failure) {
        // Must stand before the handler for Exception, its base class, which would otherwise catch
        // it and answer status 1 without the usage lines.
        return usageFailure(name, failure.what(), {&command}, io.err, json ? &io.out : nullptr);
    } catch (const Exception& failure) {
        message = failure.what();
    } catch (const std::bad_alloc&) {
        message = "out of memory" + subject;
    } catch (const std::length_error&) {
        message = "out of memory" + subject + " (a size is too large)";
    } catch (...) {
        // Also takes standard exceptions not named above; their own text is dropped.
        message = "internal error" + subject;
    }
    // Reached only from the handlers that set `message`; a command that returns, or a usage error,
    // has already left the function.
    if (json) printJsonFailure(io.out, name, message, EXIT_FAILURE_INPUT);
    // Failure texts name files and may quote their contents: only what would steer the terminal is escaped.
    io.err << "ovicraft " << name << ": " << text::escapeControlsForTerminal(message) << '\n';
    return EXIT_FAILURE_INPUT;
}

int runCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    int status = EXIT_OK;
    // The test for an empty list comes first, since the others call front(). "help" counts here
    // only when alone; with a word after it, it goes to dispatch.
    if (args.empty() || args.front() == "--help" || args.front() == "-h" || (args.size() == 1 && args.front() == "help")) {
        printHelp(out);
    } else if (args.front() == "--version" || args.front() == "-V") {
        out << APP_NAME << ' ' << APP_VERSION << '\n';
    } else {
        status = dispatch(args, out, err);
    }
    // A result that never reached standard output (closed, or a full disk) is a failure.
    if (!out.flush() && status == EXIT_OK) {
        // Reported only over a success: a command that has already failed keeps its own status and
        // message.
        err << "ovicraft: cannot write to standard output\n";
        status = EXIT_FAILURE_INPUT;
    }
    return status;
}

}  // namespace ovicraft::cli
