// ovicraft caos check FILE.cos...: every fault of each CAOS script, "FILE:LINE:COLUMN: message"
// a line on standard output, and exit status 1 when there is any.
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "caos/caos_checker.hpp"
#include "cli/caos_script_file.hpp"
#include "cli/cli_command.hpp"
#include "log/log.hpp"
#include "pray_source/caos2pray.hpp"
#include "pray_source/source_kind.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// The faults of a script's CAOS2PRAY directives, when it has any; their warnings (an unknown
// directive, a file attached twice) are told as warnings.
void addDirectiveFaults(const std::string& path, const std::string& text, std::vector<std::string>& faults) {
    const bytes::ByteSpan bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (pray_source::sourceKindOf(bytes) != pray_source::SourceKind::Caos2Pray) return;
    const auto read = pray_source::parseCaos2Pray(bytes, path);
    for (const auto& warning : read.source.warnings) log::Log::w(warning);
    faults.insert(faults.end(), read.errors.begin(), read.errors.end());
}

// Every fault of one script, as the lines the command prints: its CAOS, then its directives.
std::vector<std::string> faultsOfScript(const std::string& path) {
    const auto text = readCaosScript(path);
    std::vector<std::string> faults;
    const auto found = caos::checkCaos(text, path);
    for (const auto& fault : found.listed) faults.push_back(caos::faultText(path, fault));
    if (found.unlisted > 0) faults.push_back(caos::unlistedText(path, found.unlisted));
    addDirectiveFaults(path, text, faults);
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
