// ovicraft caos format FILE.cos... [--in-place | -o OUT.cos]: CAOS scripts re-indented by their
// blocks, on standard output, into OUT.cos, or over each script.
#include <string>
#include <vector>

#include "caos/caos_checker.hpp"
#include "caos/caos_formatter.hpp"
#include "cli/caos_script_file.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// One input with its text before and after formatting. The original is kept so that unchanged
// scripts can be told apart later, and the strings here back the byte views handed to the writer.
struct Script {
    std::string path;
    std::string original;
    std::string formatted;
};

// Only a view, with nothing copied: the string must stay alive and unmoved until the files are
// written. That holds below because `scripts` has stopped growing before the first view is taken.
bytes::ByteSpan bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

int runCaosFormatCommand(const ParsedArguments& args, CliStreams& io) {
    const bool inPlace = args.has("--in-place");
    const auto output = args.value("-o");
    if (inPlace && output) throw UsageError("--in-place and -o cannot be given together");
    if (!inPlace && args.positionals.size() > 1) {
        throw UsageError(std::string(output ? "-o" : "standard output") +
                         " takes one formatted script; give --in-place to format several");
    }

    // Every script is formatted before anything is written: all of them or none.
    std::vector<Script> scripts;
    // Counts scripts with lexical faults, not the faults themselves.
    std::size_t unformatted = 0;
    for (const auto& path : args.positionals) {
        auto original = readCaosScript(path);
        const auto faults = caos::lexicalFaults(original, path);
        for (const auto& fault : faults.listed) io.err << caos::faultText(path, fault) << '\n';
        if (faults.unlisted > 0) io.err << caos::unlistedText(path, faults.unlisted) << '\n';
        // Going on to the next script instead of stopping lets one run report the faults of all
        // the scripts.
        if (!faults.empty()) {
            ++unformatted;
            continue;
        }
        auto formatted = caos::formatCaos(original, path);
        scripts.push_back({path, std::move(original), std::move(formatted)});
    }
    // One script given alone is named in the message; with three given and two faulty it reads "2
    // of the scripts". The throw comes before any output.
    if (unformatted > 0) {
        const auto which = args.positionals.size() == 1 ? text::escapeNameForTerminal(args.positionals.front())
                                                        : std::to_string(unformatted) + " of the scripts";
        throw Exception(which + " cannot be lexed, so nothing was formatted");
    }

    if (!inPlace && !output) {
        io.out << scripts.front().formatted;
        return EXIT_OK;
    }
    std::vector<host::OutputFile> outputs;
    if (output) {
        outputs.push_back({*output, bytesOf(scripts.front().formatted)});
        // Needed only for -o, since --in-place overwrites its inputs on purpose.
        refuseOverwritingAnInput(outputs, args.positionals);
    } else {
        // A script already formatted is left alone, its time stamp too.
        for (const auto& script : scripts) {
            if (script.formatted != script.original) outputs.push_back({script.path, bytesOf(script.formatted)});
        }
    }
    // With --in-place the list may be empty, when no script changed; then only the "already
    // formatted" lines are printed.
    writeOutputFiles(outputs);
    for (const auto& file : outputs) io.out << "Wrote " << text::escapeNameForTerminal(file.path) << '\n';
    if (inPlace) {
        for (const auto& script : scripts) {
            if (script.formatted == script.original) {
                io.out << text::escapeNameForTerminal(script.path) << ": already formatted\n";
            }
        }
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
