// ovicraft scan PROJECT [--slot GB] [--json]: the breed slots a project's sprites offer and,
// for the chosen or only slot, which body parts each age and gender lacks and what in its
// sprites and body data the game would draw wrongly.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli/agent_name_report.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_session.hpp"
#include "cli/interrupt_stop.hpp"
#include "cli/interrupt_watch.hpp"
#include "cli/project_report.hpp"
#include "cli/verification_table.hpp"
#include "errors/exception.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// What one scan found, gathered in full before anything is printed, so the text and JSON forms
// show the same facts.
struct ScanReport {
    std::string folder;
    std::size_t spriteCount = 0;
    std::vector<genome::BreedSlot> slots;
    // Empty when the project offers several slots and none was asked for; attCount and stats then
    // keep their empty defaults.
    std::optional<genome::BreedSlot> slot;
    std::size_t attCount = 0;
    std::vector<compile::AgeGenderStats> stats;
    std::vector<std::string> outside;
    std::vector<state::SkippedFile> skipped;
    std::vector<compile::AttachmentProblem> invalid;
    std::vector<state::BodyDataWarning> bodyData;
    std::vector<std::string> nameProblems;
};

// Opens the project in a session of its own, copies the findings into a report and lets the
// session go. An interrupt comes out as CancelledException, so a half-filled report is never
// returned.
ScanReport scanProject(const std::string& folder, const std::optional<std::string>& requestedSlot,
                       const std::stop_token& stop) {
    CliSession session;
    ScanReport report{.folder = folder};
    // Must run before the other queries: it loads the project and sets the slot they depend on.
    report.slot = openProjectSlot(session, folder, requestedSlot, stop);
    report.skipped = session.skippedFiles();
    // Held: a dispatch below replaces the session's state record.
    const auto held = session.state();
    const auto& state = *held;
    report.spriteCount = state.spriteFiles ? state.spriteFiles->size() : 0;
    report.slots = state.getAvailableSlots();
    if (report.slot) {
        const auto atts = state.attFiles()->getData();
        report.attCount = atts ? atts->size() : 0;
        // Statistics that hold no data become an empty list, which the printers take like any
        // other.
        report.stats = state.stats()->getData().value_or(std::vector<compile::AgeGenderStats>{});
    }
    report.outside = linksLeavingProject(session);
    report.nameProblems = defaultEggNameProblems(session, folder);
    report.invalid = unfitAttachments(session, stop);
    report.bodyData = slotBodyDataWarnings(session, stop);
    // The ATT files are listed again here for the sake of what that listing skipped; the entries
    // from opening the project are already in the report.
    if (report.slot) {
        // A folder link both listings met is told once.
        const auto atts = state::scanAttFiles(*session.projectFiles().vfs(), *state.projectFolder, report.slot);
        for (const auto& skipped : atts.skipped) {
            // An entry counts as known only when it compares equal as a whole, so the same path
            // skipped for another reason is still added.
            if (std::ranges::find(report.skipped, skipped) == report.skipped.end()) report.skipped.push_back(skipped);
        }
    }
    return report;
}

// The opening counts and slots are printed for any project; the later sections appear only when
// they have entries. Paths are escaped on the way out, since a file name may hold control
// characters that a terminal would obey.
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
        // These are whole messages rather than bare names, hence the other escape.
        for (const auto& problem : report.nameProblems) out << "  " << text::escapeControlsForTerminal(problem) << '\n';
    }
    if (!report.invalid.empty()) {
        out << "\nFiles that are not what their names say (a compile refuses them):\n";
        for (const auto& problem : report.invalid) {
            out << "  " << text::escapeNameForTerminal(problem.path) << ": " << compile::problemReason(problem) << '\n';
        }
    }
    if (!report.bodyData.empty()) {
        out << "\nBody data the game would draw wrongly (compile warns; --strict refuses):\n";
        for (const auto& warning : report.bodyData) out << "  " << bodyDataWarningText(warning) << '\n';
    }
    if (!report.skipped.empty()) {
        out << "\nSkipped (not counted as parts, not attached):\n";
        for (const auto& skipped : report.skipped) {
            out << "  " << text::escapeNameForTerminal(skipped.path) << ": " << skipped.reason << '\n';
        }
    }
}

// Unlike the text form, the lists are present even when empty and an unsettled slot is null, so a
// reader of the JSON can rely on the keys. Paths go in without terminal escaping.
nlohmann::json jsonOf(const ScanReport& report) {
    nlohmann::json json{{"project", report.folder}, {"spriteFiles", report.spriteCount}};
    json["slots"] = nlohmann::json::array();
    for (const auto& slot : report.slots) json["slots"].push_back(slotText(slot));
    json["slot"] = report.slot ? nlohmann::json(slotText(*report.slot)) : nlohmann::json(nullptr);
    json["attFiles"] = report.attCount;
    json["verification"] = verificationJson(report.stats);
    json["linksOutsideProject"] = report.outside;
    json["nameProblems"] = report.nameProblems;
    json["invalidFiles"] = nlohmann::json::array();
    for (const auto& problem : report.invalid) {
        json["invalidFiles"].push_back({{"path", problem.path}, {"message", compile::problemText(problem)}});
    }
    json["bodyDataWarnings"] = nlohmann::json::array();
    for (const auto& warning : report.bodyData) {
        const auto place = [](std::size_t n) { return n == 0 ? nlohmann::json(nullptr) : nlohmann::json(n); };
        json["bodyDataWarnings"].push_back({{"path", warning.path},
                                            {"line", place(warning.line)},
                                            {"column", place(warning.column)},
                                            {"message", warning.message}});
    }
    json["skippedFiles"] = nlohmann::json::array();
    for (const auto& skipped : report.skipped) {
        json["skippedFiles"].push_back({{"path", skipped.path}, {"reason", skipped.reason}});
    }
    return json;
}

}  // namespace

// Only a cancelled scan is caught here; other exceptions pass to the caller. Findings do not
// change the exit code: a scan that lists invalid files still returns EXIT_OK.
int runScanCommand(const ParsedArguments& args, CliStreams& io) {
    const InterruptWatch interrupt;
    // Built from the watch, so it is declared after it and destroyed before it.
    const InterruptStop stop(interrupt);
    ScanReport report;
    try {
        report = scanProject(args.positionals.at(0), args.value("--slot"), stop.token());
    } catch (const CancelledException&) {
        io.err << "Cancelled scan\n";
        return EXIT_INTERRUPTED;
    }
    if (args.has("--json")) {
        // File names need not be valid UTF-8, and by default dump throws on bytes that are not.
        // The replace handler writes U+FFFD in their place, so one odd name does not lose the
        // whole report.
        io.out << jsonOf(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
        printText(report, io.out);
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
