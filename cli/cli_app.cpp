#include "cli/cli_app.hpp"

#include <algorithm>

#include "cli/cli_command.hpp"
#include "vfs/vfs_switches.hpp"
#include "version/version.hpp"

namespace ovicraft::cli {

namespace {

void printHelp(std::ostream& out) {
    out << APP_NAME << ' ' << APP_VERSION << " - compiles a Creatures 3 breed folder into an egg agent\n\n"
        << "Usage:\n"
        << "  ovicraft [--help | --version]\n";
    for (const auto& command : cliCommands()) out << "  ovicraft " << command.usage << '\n';
    out << "\nCommands:\n";
    if (cliCommands().empty()) out << "  (none yet)\n";
    for (const auto& command : cliCommands()) {
        out << "  " << command.name << std::string(command.name.size() < 10 ? 10 - command.name.size() : 1, ' ')
            << command.summary << '\n';
    }
    out << "\nOptions:\n"
        << "  --help      show this help and exit\n"
        << "  --version   show the version and exit\n";
}

void printUsage(std::ostream& err) {
    err << "usage: ovicraft [--help | --version] <command> [arguments]\n"
        << "Try 'ovicraft --help' for the list of commands.\n";
}

const CliCommand* findCommand(std::string_view name) {
    const auto commands = cliCommands();
    const auto it = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.name == name; });
    return it == commands.end() ? nullptr : &*it;
}

}  // namespace

int runCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
        printHelp(out);
        return EXIT_OK;
    }
    if (args.front() == "--version" || args.front() == "-V") {
        out << APP_NAME << ' ' << APP_VERSION << '\n';
        return EXIT_OK;
    }
    const auto* command = findCommand(args.front());
    if (command == nullptr) {
        err << "ovicraft: unknown " << (args.front().starts_with('-') ? "option" : "command") << " '"
            << args.front() << "'\n";
        printUsage(err);
        return EXIT_USAGE;
    }
    // Paths on a command line may be relative; the host resolves them from the current folder.
    vfs::VfsSwitches::pathsMustBeAbsolute = false;
    CliStreams io{out, err};
    try {
        return command->run(args.subspan(1), io);
    } catch (const UsageError& failure) {
        err << "ovicraft " << command->name << ": " << failure.what() << '\n'
            << "usage: ovicraft " << command->usage << '\n';
        return EXIT_USAGE;
    } catch (const std::exception& failure) {
        err << "ovicraft " << command->name << ": " << failure.what() << '\n';
        return EXIT_FAILURE_INPUT;
    }
}

}  // namespace ovicraft::cli
