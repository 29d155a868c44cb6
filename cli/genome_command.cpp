#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bytes/utf8.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "creatures/breed_key.hpp"
#include "genetics/genome_parser.hpp"
#include "genome/genome_file.hpp"
#include "paths/path_util.hpp"
#include "paths/string_util.hpp"

namespace ovicraft::cli {

namespace {

namespace PathUtil = paths::PathUtil;
using nlohmann::json;

const char* partName(std::uint8_t part) {
    static constexpr const char* NAMES[] = {"head", "body", "legs", "arms", "tail", "hair"};
    return part < std::size(NAMES) ? NAMES[part] : "unknown";
}

std::string breedText(char32_t breed) {
    std::string text;
    bytes::appendUtf8(text, breed);
    return text;
}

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
        kinds[kind] = kinds.value(kind, 0) + 1;
        if (const auto* genus = gene.getIf<genetics::GenusGene>()) genusGenes.push_back(genusGeneJson(gene, *genus));
        if (const auto* look = gene.getIf<genetics::AppearanceGene>()) {
            appearanceGenes.push_back(appearanceGeneJson(gene, *look));
        }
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

void printText(const json& info, std::ostream& out) {
    out << "File: " << info["file"].get<std::string>() << '\n'
        << "Version: " << info["version"] << '\n'
        << "Genes: " << info["geneCount"] << '\n'
        << "Genes by kind:\n";
    for (const auto& [kind, count] : info["kinds"].items()) out << "  " << kind << ": " << count << '\n';
    out << "Genus genes: " << info["genusGenes"].size() << '\n';
    for (const auto& g : info["genusGenes"]) {
        out << "  gene " << g["index"] << " (number " << g["number"] << "): genus " << g["genus"] << " ("
            << g["genusName"].get<std::string>() << "), mum \"" << g["mum"].get<std::string>() << "\", dad \""
            << g["dad"].get<std::string>() << "\"\n";
    }
    out << "Appearance genes: " << info["appearanceGenes"].size() << '\n';
    for (const auto& g : info["appearanceGenes"]) {
        out << "  gene " << g["index"] << " (number " << g["number"] << "): part " << g["part"] << " ("
            << g["partName"].get<std::string>() << "), breed " << g["breed"].get<std::string>() << ", genus "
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

int runInfo(std::span<const std::string> args, CliStreams& io) {
    std::optional<std::string> file;
    bool asJson = false;
    for (const auto& arg : args) {
        if (arg == "--json") {
            asJson = true;
        } else if (arg.starts_with('-') || file) {
            throw UsageError("unexpected argument '" + arg + "'");
        } else {
            file = arg;
        }
    }
    if (!file) throw UsageError("missing FILE.gen");
    // The tool reads genomes leniently, so stray bytes are reported instead of refused.
    const auto [genome, notes] =
        genetics::GenomeParser::parseGenomeWithNotes(readInputFile(*file), genetics::ParseMode::Lenient);
    const auto info = describeGenome(*file, genome, notes);
    if (asJson) {
        io.out << info.dump(2) << '\n';
    } else {
        printText(info, io.out);
    }
    return EXIT_OK;
}

std::int32_t parseGenus(const std::string& text) {
    const auto lower = paths::toLowerAscii(text);
    for (std::int32_t genus = 0; genus < 4; ++genus) {
        if (lower == std::to_string(genus) || lower == paths::toLowerAscii(*creatures::getGenusString(genus))) {
            return genus;
        }
    }
    throw UsageError("--genus must be 0 to 3, norn, grendel, ettin or geat, not '" + text + "'");
}

genome::BreedSlot parseSlot(const std::string& text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '7') {
        throw UsageError("--slot must be a genus digit 0 to 7 and a breed letter, such as 0a, not '" + text + "'");
    }
    return genome::BreedSlot{text[0] - '0', text[1]};
}

struct RetargetArgs {
    std::string input;
    std::int32_t genus = 0;
    genome::BreedSlot slot;
    std::string output;
};

RetargetArgs parseRetarget(std::span<const std::string> args) {
    std::optional<std::string> input, genus, slot, output;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const auto& arg = args[k];
        auto value = [&]() -> std::string {
            if (k + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++k];
        };
        if (arg == "--genus") {
            genus = value();
        } else if (arg == "--slot") {
            slot = value();
        } else if (arg == "-o" || arg == "--output") {
            output = value();
        } else if (arg.starts_with('-') || input) {
            throw UsageError("unexpected argument '" + arg + "'");
        } else {
            input = arg;
        }
    }
    if (!input || !genus || !slot || !output) {
        throw UsageError("IN.gen, --genus, --slot and -o are all needed");
    }
    return RetargetArgs{*input, parseGenus(*genus), parseSlot(*slot), *output};
}

int runRetarget(std::span<const std::string> args, CliStreams& io) {
    const auto request = parseRetarget(args);
    cliHost().scope().allowFile(request.input);
    auto& holder = cliProject();
    const auto fs = holder.vfs();

    genome::GenomeFile source(PathUtil::getLastPathComponent(request.output).value_or(request.output), request.input);
    const auto retargeted = source.getGenomeForSlot(*fs, request.genus, request.slot);
    const auto companion = source.gnoFile(*fs, holder);

    // The genome and its companion, both or neither.
    std::vector<host::OutputFile> outputs{{request.output, retargeted}};
    if (companion) {
        // The companion travels with the genome under the genome's new name.
        const auto folder = PathUtil::getWithoutLastPathComponent(request.output).value_or("");
        const auto stem = PathUtil::getFileNameWithoutExtension(request.output).value_or("genome");
        outputs.push_back({folder + stem + ".gno", *companion});
    }
    writeOutputFiles(outputs);
    for (const auto& file : outputs) io.out << "Wrote " << file.path << '\n';
    return EXIT_OK;
}

}  // namespace

int runGenomeCommand(std::span<const std::string> args, CliStreams& io) {
    if (args.empty()) throw UsageError("missing sub-command: info or retarget");
    if (args.front() == "info") return runInfo(args.subspan(1), io);
    if (args.front() == "retarget") return runRetarget(args.subspan(1), io);
    throw UsageError("unknown sub-command '" + args.front() + "': expected info or retarget");
}

}  // namespace ovicraft::cli
