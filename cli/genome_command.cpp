/*
 * Reports on a genome file or rewrites one for another genus and breed slot. Both commands read
 * leniently through readGenome. The info command gathers its findings into one JSON value, which
 * is either dumped or printed as text, so the two forms cannot disagree. The retarget command
 * checks its options, converts the genome in memory, logs hatch warnings, and only then writes the
 * result together with the companion .gno, if there is one.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bytes/utf8.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "creatures/breed_key.hpp"
#include "genetics/genome_parser.hpp"
#include "cli/failure_prefix.hpp"
#include "genome/genome_file.hpp"
#include "genome/genome_retarget.hpp"
#include "genome/hatch_warnings.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

namespace PathUtil = paths::PathUtil;
using nlohmann::json;

// Numbers 0 to 5 have names. The part comes from the genome file, so a larger one gives "unknown"
// instead of reading past the table.
const char* partName(std::uint8_t part) {
    static constexpr const char* NAMES[] = {"head", "body", "legs", "arms", "tail", "hair"};
    return part < std::size(NAMES) ? NAMES[part] : "unknown";
}

// The breed is a code point, so it is encoded as UTF-8 and a value beyond ASCII still comes out as
// text.
std::string breedText(char32_t breed) {
    std::string text;
    bytes::appendUtf8(text, breed);
    return text;
}

// A gene without a number of its own type is reported with number 0, so a 0 here may also mean
// that there is none.
json genusGeneJson(const genetics::Gene& gene, const genetics::GenusGene& genus) {
    return {{"index", gene.geneIndex()},
            {"number", gene.geneIndexOfType().value_or(0)},
            {"genus", genus.genus},
            {"genusName", creatures::getGenusString(genus.genus).value_or("unknown")},
            {"mum", genus.mum},
            {"dad", genus.dad}};
}

json appearanceGeneJson(const genetics::Gene& gene, const genetics::AppearanceGene& look) {
    return {{"index", gene.geneIndex()},
            {"number", gene.geneIndexOfType().value_or(0)},
            {"part", look.part},
            {"partName", partName(look.part)},
            {"breed", breedText(look.breed)},
            {"genus", look.genus}};
}

// Everything `genome info` reports, as one JSON value the text form is printed from.
json describeGenome(const std::string& path, const genetics::Genome& genome, const genetics::ParseNotes& notes) {
    json kinds = json::object();
    json genusGenes = json::array();
    json appearanceGenes = json::array();
    std::size_t strayBytes = 0;
    std::size_t strayRuns = 0;
    for (const auto& gene : genome) {
        const auto kind = std::string(gene.typeName()) + "::" + std::string(gene.subtypeName());
        // A kind not met before starts from 0. The JSON object keeps its keys sorted, so kinds are
        // listed by name and not in genome order.
        kinds[kind] = kinds.value(kind, 0) + 1;
        if (const auto* genus = gene.getIf<genetics::GenusGene>()) genusGenes.push_back(genusGeneJson(gene, *genus));
        if (const auto* look = gene.getIf<genetics::AppearanceGene>()) {
            appearanceGenes.push_back(appearanceGeneJson(gene, *look));
        }
        // Counts both runs and their bytes: runs of 3 and 5 bytes add 8 to strayBytes and 2 to
        // strayRuns.
        if (const auto& stray = gene.unexpectedInvalidTrailingData()) {
            for (const auto& run : *stray) {
                strayBytes += run.size();
                ++strayRuns;
            }
        }
    }
    return {{"file", path},
            {"version", genome.version},
            {"geneCount", genome.size()},
            {"kinds", kinds},
            {"genusGenes", genusGenes},
            {"appearanceGenes", appearanceGenes},
            {"strayBytes", strayBytes},
            {"strayRuns", strayRuns},
            {"endMarkerMissing", notes.endMarkerMissing},
            {"unreadTailBytes", notes.unreadTail},
            {"junkBeforeFirstGene", notes.junkBeforeFirstGene}};
}

// Monikers, breeds and the path come from outside: escaped, so that they cannot act on a terminal.
std::string escaped(const json& value) { return text::escapeForTerminal(value.get<std::string>()); }

// Reads the keys that describeGenome wrote, so a key renamed there must be renamed here. Numbers
// are streamed as JSON values; strings go through escaped, as streaming them directly would put
// JSON quotes around them.
void printText(const json& info, std::ostream& out) {
    out << "File: " << escaped(info["file"]) << '\n'
        << "Version: " << info["version"] << '\n'
        << "Genes: " << info["geneCount"] << '\n'
        << "Genes by kind:\n";
    for (const auto& [kind, count] : info["kinds"].items()) out << "  " << kind << ": " << count << '\n';
    out << "Genus genes: " << info["genusGenes"].size() << '\n';
    for (const auto& g : info["genusGenes"]) {
        out << "  gene " << g["index"] << " (number " << g["number"] << "): genus " << g["genus"] << " ("
            << escaped(g["genusName"]) << "), mum \"" << escaped(g["mum"]) << "\", dad \"" << escaped(g["dad"])
            << "\"\n";
    }
    out << "Appearance genes: " << info["appearanceGenes"].size() << '\n';
    for (const auto& g : info["appearanceGenes"]) {
        out << "  gene " << g["index"] << " (number " << g["number"] << "): part " << g["part"] << " ("
            << escaped(g["partName"]) << "), breed " << escaped(g["breed"]) << ", genus "
            << g["genus"] << '\n';
    }
    out << "Stray bytes: " << info["strayBytes"] << " in " << info["strayRuns"] << " place(s)\n";
    if (info["endMarkerMissing"].get<bool>()) {
        out << "End marker: missing, the genome may be cut short (" << info["unreadTailBytes"]
            << " bytes after the last gene skipped)\n";
    }
    if (info["junkBeforeFirstGene"].get<std::size_t>() > 0) {
        out << "Junk before the first gene: " << info["junkBeforeFirstGene"] << " bytes\n";
    }
}

// A genome read leniently (stray bytes are reported instead of refused); failures name the file.
genetics::NotedGenome readGenome(const std::string& path) {
    // Read outside the try block, so the path is put only before parse failures.
    const auto bytes = readInputFile(path);
    try {
        return genetics::GenomeParser::parseGenomeWithNotes(bytes, genetics::ParseMode::Lenient);
    } catch (const Exception&) {
        rethrowWithPrefix(path + ": ");
    }
}

// Accepts the digit or the name in any letter case: "1" and the name getGenusString gives for 1
// both return 1.
std::int32_t parseGenus(const std::string& value) {
    const auto lower = text::toLowerAscii(value);
    for (std::int32_t genus = 0; genus < 4; ++genus) {
        if (lower == std::to_string(genus) || lower == text::toLowerAscii(*creatures::getGenusString(genus))) {
            return genus;
        }
    }
    throw UsageError("--genus must be 0 to 3, norn, grendel, ettin or geat, not '" + text::escapeForTerminal(value) + "'");
}

// A slot is the genus-and-gender digit and the breed of a body-part file name. A genome's
// breed must be a letter, so a breed digit, which file names allow, is refused here too.
genome::BreedSlot parseSlot(const std::string& value) {
    // The length is tested before the second character is read; the '\0' used otherwise fails the
    // letter test. "6B" gives the digit 6 and breed 'b'.
    const char breed = value.size() == 2 ? text::toLowerAscii(value[1]) : '\0';
    const bool wellFormed = value.size() == 2 && value[0] >= '0' && value[0] <= '7' && breed >= 'a' && breed <= 'z';
    if (!wellFormed) {
        throw UsageError("--slot must be a genus digit 0 to 7 and a breed letter a to z, such as 0a, not '" +
                         text::escapeForTerminal(value) + "'");
    }
    return genome::BreedSlot{value[0] - '0', breed};
}

}  // namespace

int runGenomeInfoCommand(const ParsedArguments& args, CliStreams& io) {
    const auto& path = args.positionals.at(0);
    const auto [genome, notes] = readGenome(path);
    const auto info = describeGenome(path, genome, notes);
    if (args.has("--json")) {
        // Text from the genome may not be valid UTF-8; the replace handler substitutes such bytes,
        // where the default would throw.
        io.out << info.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    } else {
        printText(info, io.out);
    }
    return EXIT_OK;
}

// Writes a copy of the input retargeted to the given genus and slot. Nothing is written until the
// conversion has succeeded and the outputs have been compared with the inputs.
int runGenomeRetargetCommand(const ParsedArguments& args, CliStreams& io) {
    // Everything given is checked before any file is read.
    const auto& input = args.positionals.at(0);
    const auto genus = parseGenus(*args.value("--genus"));
    const auto slot = parseSlot(*args.value("--slot"));
    const auto output = *args.value("-o");

    // Only the genome is kept; the notes on a missing end marker or junk are not reported by this
    // command.
    const auto source = readGenome(input).genome;
    bytes::Bytes retargeted;
    try {
        retargeted = genome::retargetGenome(source, genus, slot);
    } catch (const Exception&) {
        rethrowWithPrefix(input + ": ");
    }
    // These warnings are logged and do not stop the write.
    for (const auto& warning : genome::hatchWarnings(source, genus, text::escapeNameForTerminal(input))) {
        log::Log::w(warning);
    }
    // Admits the input to the scope before its companion is looked up.
    cliHost().scope().allowFile(input);
    auto& holder = cliProject();
    // Bears the output's file name but points at the input, since the companion wanted is the
    // input's.
    const genome::GenomeFile inputGenome(PathUtil::getLastPathComponent(output).value_or(output), input);
    const auto companion = inputGenome.gnoFile(*holder.vfs(), holder);

    // The genome and its companion, both or neither.
    std::vector<host::OutputFile> outputs{{output, retargeted}};
    if (companion) {
        // The companion travels with the genome under the genome's new name.
        const auto folder = PathUtil::getWithoutLastPathComponent(output).value_or("");
        // The parts are joined without a separator, so the folder has to keep its trailing slash:
        // out/new.gen becomes out/ and new, giving out/new.gno.
        const auto stem = PathUtil::getFileNameWithoutExtension(output).value_or("genome");
        outputs.push_back({folder + stem + ".gno", *companion});
    }
    std::vector<std::string> inputs{input};
    // The input's companion counts as an input too, so that it is protected from being overwritten
    // like the genome.
    if (const auto inputCompanion = inputGenome.gnoPath()) inputs.push_back(*inputCompanion);
    // Has to come before the write, while the inputs are still untouched.
    refuseOverwritingAnInput(outputs, inputs);
    writeOutputFiles(outputs);
    for (const auto& file : outputs) io.out << "Wrote " << text::escapeNameForTerminal(file.path) << '\n';
    return EXIT_OK;
}

}  // namespace ovicraft::cli
