// ovicraft caos check FILE.cos...: every fault of each CAOS script, "FILE:LINE:COLUMN: message"
// a line on standard output, and exit status 1 when there is any.
#include <string>
#include <vector>

#include "caos/caos_checker.hpp"
#include "cli/caos_script_file.hpp"
#include "cli/cli_command.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// Every fault of one script, as the lines the command prints. Further checks of the same
// script (its CAOS2PRAY directives) append their faults here.
std::vector<std::string> faultsOfScript(const std::string& path) {
    const auto text = readCaosScript(path);
    std::vector<std::string> faults;
    const auto found = caos::checkCaos(text, path);
    for (const auto& fault : found.listed) faults.push_back(caos::faultText(path, fault));
    if (found.unlisted > 0) faults.push_back(caos::unlistedText(path, found.unlisted));
    return faults;
}

}  // namespace

int runCaosCheckCommand(const ParsedArguments& args, CliStreams& io) {
    bool faulty = false;
    for (const auto& path : args.positionals) {
        // A file that cannot be read is one more fault: the others are still checked.
        try {
            const auto faults = faultsOfScript(path);
            for (const auto& fault : faults) io.out << fault << '\n';
            if (faults.empty()) io.out << text::escapeNameForTerminal(path) << ": no faults\n";
            faulty = faulty || !faults.empty();
        } catch (const Exception& failure) {
            io.err << "ovicraft caos check: " << text::escapeControlsForTerminal(failure.what()) << '\n';
            faulty = true;
        }
    }
    return faulty ? EXIT_FAILURE_INPUT : EXIT_OK;
}

}  // namespace ovicraft::cli
