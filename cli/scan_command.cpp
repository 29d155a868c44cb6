// ovicraft scan PROJECT [--slot GB] [--json]: the breed slots a project's sprites offer and,
// for the chosen or only slot, which body parts each age and gender lacks.
#include <nlohmann/json.hpp>

#include "cli/agent_name_report.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_session.hpp"
#include "cli/project_report.hpp"
#include "cli/verification_table.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

struct ScanReport {
    std::string folder;
    std::size_t spriteCount = 0;
    std::vector<genome::BreedSlot> slots;
    std::optional<genome::BreedSlot> slot;
    std::size_t attCount = 0;
    std::vector<compile::AgeGenderStats> stats;
    std::vector<std::string> outside;
    std::vector<std::string> nameProblems;
};

ScanReport scanProject(const std::string& folder, const std::optional<std::string>& requestedSlot) {
    CliSession session;
    ScanReport report{.folder = folder};
    report.slot = openProjectSlot(session, folder, requestedSlot);
    const auto& state = *session.state();
    report.spriteCount = state.spriteFiles ? state.spriteFiles->size() : 0;
    report.slots = state.getAvailableSlots();
    if (report.slot) {
        const auto atts = state.attFiles()->getData();
        report.attCount = atts ? atts->size() : 0;
        report.stats = state.stats()->getData().value_or(std::vector<compile::AgeGenderStats>{});
    }
    report.outside = linksLeavingProject(session);
    report.nameProblems = defaultEggNameProblems(session, folder);
    return report;
}

void printText(const ScanReport& report, std::ostream& out) {
    out << text::escapeNameForTerminal(report.folder) << ": " << report.spriteCount << " sprite files\n"
        << "Breed slots: " << slotList(report.slots) << '\n';
    if (report.slot) {
        out << "\nSlot " << slotText(*report.slot) << ": " << report.attCount << " ATT files\n";
        printVerificationTable(report.stats, out);
    } else {
        out << "Choose one with --slot to see which parts each age lacks.\n";
    }
    if (!report.outside.empty()) {
        out << "\nFiles that are links leading outside the project folder (an egg would carry them):\n";
        for (const auto& path : report.outside) out << "  " << text::escapeNameForTerminal(path) << '\n';
    }
    if (!report.nameProblems.empty()) {
        out << "\nNames the game cannot install (compile refuses an egg with them):\n";
        for (const auto& problem : report.nameProblems) out << "  " << text::escapeControlsForTerminal(problem) << '\n';
    }
}

nlohmann::json jsonOf(const ScanReport& report) {
    nlohmann::json json{{"project", report.folder}, {"spriteFiles", report.spriteCount}};
    json["slots"] = nlohmann::json::array();
    for (const auto& slot : report.slots) json["slots"].push_back(slotText(slot));
    json["slot"] = report.slot ? nlohmann::json(slotText(*report.slot)) : nlohmann::json(nullptr);
    json["attFiles"] = report.attCount;
    json["verification"] = verificationJson(report.stats);
    json["linksOutsideProject"] = report.outside;
    json["nameProblems"] = report.nameProblems;
    return json;
}

}  // namespace

int runScanCommand(const ParsedArguments& args, CliStreams& io) {
    const auto report = scanProject(args.positionals.at(0), args.value("--slot"));
    if (args.has("--json")) {
        io.out << jsonOf(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
        printText(report, io.out);
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
