// ovicraft compile PROJECT [options]: the egg agent of a breed project, made through the same
// store and actions as the window: project, slot, genus, genome, glyphs and name are
// dispatched as its controls would dispatch them, then the compile request.
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/cli_session.hpp"
#include "cli/compile_checks.hpp"
#include "cli/glyph_source.hpp"
#include "cli/interrupt_stop.hpp"
#include "cli/interrupt_watch.hpp"
#include "cli/progress_line.hpp"
#include "cli/project_report.hpp"
#include "cli/value_choices.hpp"
#include "cli/verification_table.hpp"
#include "compile/output_file_name.hpp"
#include "log/log.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// What the options say of one gender's glyph. A frame is present only together with a file, while
// a name may stand alone and then renames the glyph the slot gave.
struct GlyphChoice {
    std::optional<std::string> file;
    std::optional<std::int32_t> frame;
    std::optional<std::string> name;
};

// The command line after checking. An empty optional means the option was not given, so that its
// default can be worked out later from the project and the slot.
struct CompileOptions {
    std::string project;
    // Kept as text, because openProjectSlot takes it in that form; readOptions has already checked
    // that it parses.
    std::optional<std::string> slot;
    // The slot to compile into when it differs from the one the sprites are drawn in.
    std::optional<genome::BreedSlot> asSlot;
    std::optional<std::string> name;
    std::string genome;  // a built-in genome's name or a .gen file
    std::optional<std::int32_t> genus;
    std::optional<std::string> genomeName;
    GlyphChoice male;
    GlyphChoice female;
    std::optional<std::string> output;
    bool allowOutside = false;
    bool strict = false;
    bool json = false;
};

// Matches a genus by name in any letter case or by its single digit. The whole text must match, so
// "2" is taken but "02" is refused.
std::int32_t parseGenus(const std::string& text) {
    const auto lower = text::toLowerAscii(text);
    for (std::int32_t genus = 0; genus < 4; ++genus) {
        if (lower == GENUS_NAMES[genus] || lower == std::to_string(genus)) return genus;
    }
    throw UsageError("--genus '" + text + "' is not a genus: expected norn, grendel, ettin, geat or 0 to 3");
}

// Builds the option names from the gender, so the same code reads --male-glyph and --female-glyph.
// A frame without a glyph file is a usage error, since there would be no sprite to take it from.
GlyphChoice glyphChoice(const ParsedArguments& args, const std::string& gender) {
    GlyphChoice choice{args.value("--" + gender + "-glyph"), std::nullopt, args.value("--" + gender + "-glyph-name")};
    if (const auto frame = args.value("--" + gender + "-frame")) {
        if (!choice.file) throw UsageError("--" + gender + "-frame needs --" + gender + "-glyph");
        choice.frame = parseFrameNumber(*frame, "--" + gender + "-frame");
    }
    return choice;
}

// Turns the arguments into options and refuses malformed ones with a UsageError before the project
// is opened.
CompileOptions readOptions(const ParsedArguments& args) {
    CompileOptions options{.project = args.positionals.at(0)};
    options.slot = args.value("--slot");
    // Called only to refuse a bad slot early; the parsed value is dropped and the text is handed
    // on.
    if (options.slot) parseSlot(*options.slot);
    if (const auto asSlot = args.value("--as-slot")) options.asSlot = parseSlot(*asSlot, "--as-slot");
    options.name = args.value("--name");
    options.genome = args.value("--genome").value_or(std::string(DEFAULT_GENOME));
    if (const auto genus = args.value("--genus")) options.genus = parseGenus(*genus);
    options.genomeName = args.value("--genome-name");
    options.male = glyphChoice(args, "male");
    options.female = glyphChoice(args, "female");
    options.output = args.value("-o");
    options.allowOutside = args.has("--allow-outside");
    options.strict = args.has("--strict");
    options.json = args.has("--json");
    return options;
}

// The comparison is exact, so a built-in name in another letter case is treated as a file name and
// then fails for want of a .gen extension.
bool isBuiltInGenome(const std::string& genome) {
    return std::ranges::find(BUILT_IN_GENOMES, genome) != std::end(BUILT_IN_GENOMES);
}

// Built-in names are tried first, so a file can never shadow one. Anything else must end in .gen,
// in any letter case. An omitted --genome-name is passed on as an empty name.
genome::GenomeFile genomeFileOf(const CompileOptions& options) {
    const auto name = options.genomeName.value_or("");
    if (isBuiltInGenome(options.genome)) return genome::GenomeFile(name, "resource:genomes/" + options.genome + ".gen");
    const auto extension = paths::PathUtil::getExtension(options.genome);
    if (!extension || text::toLowerAscii(*extension) != "gen") {
        throw UsageError("--genome '" + options.genome + "' is neither a built-in genome (" +
                         std::string(BUILT_IN_GENOME_LIST) + ") nor a .gen file");
    }
    // The user named this file, so it is admitted to the host's scope even if it lies outside the
    // project.
    cliHost().scope().allowFile(options.genome);
    // A companion .gno beside it is admitted when the compile asks for it.
    return genome::GenomeFile(name, paths::normalisedAbsolutePath(options.genome));
}

// The default egg name. The path is made absolute first, so that a project given as "." is named
// after the real folder; "egg" serves when the path has no last component.
std::string folderName(const std::string& folder) {
    const auto normalised = paths::normalisedAbsolutePath(folder);
    return paths::PathUtil::getLastPathComponent(normalised).value_or("egg");
}

// Applies one gender's glyph options. With a file, a new glyph replaces the one in the state; with
// a name alone, the present glyph is renamed; with neither, nothing is dispatched. It must run
// after the slot is opened, or there is no automatic glyph to rename.
void dispatchGlyph(CliSession& session, const GlyphChoice& choice, bool male) {
    if (!choice.file) {
        // The head glyph the slot gave is kept; a name given for it is applied.
        if (!choice.name) return;
        const auto& current = male ? session.state()->maleGlyph : session.state()->femaleGlyph;
        if (current) session.dispatch(state::SetGlyphAction{male, glyphs::withName(*current, *choice.name)});
        return;
    }
    session.dispatch(state::SetGlyphAction{
        male, pickedGlyph(*choice.file, choice.frame, choice.name.value_or(""), male ? "--male-frame" : "--female-frame")});
}

// Wall-clock time since the epoch, which goes into the compile request.
double nowMilliseconds() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Only the attaching phase shows its counts, for example "Compiling: attaching 3 of 40".
std::string progressText(const compile::CompileProgress& progress) {
    using Phase = compile::CompileProgress::Phase;
    switch (progress.phase) {
        case Phase::Genome:
            return "Compiling: genome";
        case Phase::Glyphs:
            return "Compiling: glyphs";
        case Phase::Attaching:
            return "Compiling: attaching " + std::to_string(progress.done) + " of " + std::to_string(progress.total);
        case Phase::Writing:
            return "Compiling: writing";
    }
    // Reached only for a value outside the cases above.
    return "Compiling";
}

// How a compile ended, in the form the command turns into its output and exit code.
struct Outcome {
    enum Kind { Completed, Failed, Cancelled } kind;
    std::string text;  // the output file, or the failure's message
    // Set only with Completed: a cancel was answered, but the job had written its output by then.
    bool cancelCameTooLate = false;
};

// Runs the loop until the compile reports how it ended. Ctrl-C, whenever it came, asks for a
// cancel, which is answered at once; the compile's task is then waited for, since it may
// already have put the new file in the old one's place: what it did is the outcome.
Outcome awaitCompile(CliSession& session, const std::string& outputFile, const CompileOptions& options,
                     const InterruptWatch& interrupt) {
    std::optional<Outcome> outcome;
    // Registered before the request is dispatched, because a request that fails straight away
    // would otherwise report its end to nobody and the wait below would not finish.
    const auto stopListening = session.store().compilerListeners().addListener([&](const state::CompileEggAction& a) {
        if (const auto* done = std::get_if<state::CompileEggCompletedAction>(&a)) {
            outcome = Outcome{Outcome::Completed, done->outputFile};
        } else if (const auto* failed = std::get_if<state::CompileEggFailedAction>(&a)) {
            outcome = Outcome{Outcome::Failed, failed->message};
        } else if (std::holds_alternative<state::CompileEggCancelledAction>(a)) {
            outcome = Outcome{Outcome::Cancelled, ""};
        }
    });
    // Keeps the cancel to a single request, however often the interrupt is polled.
    bool cancelAsked = false;
    const auto cancelWhenInterrupted = [&] {
        if (interrupt.interrupted() && !cancelAsked && !outcome) {
            cancelAsked = true;
            session.dispatch(state::RequestCompileCancelAction{});
        }
    };
    session.dispatch(state::RequestCompileAction{outputFile, nowMilliseconds(), options.allowOutside, options.asSlot});
    // None when the request failed before a task was started.
    const auto job = session.store().eggCompiler().currentJob();
    // Catches a Ctrl-C that came before the loop starts.
    cancelWhenInterrupted();
    session.loop().runUntil([&] { return outcome.has_value(); }, std::chrono::milliseconds(50), cancelWhenInterrupted);
    // Without a job there is nothing that could have written a file, so the cancelled outcome
    // stands as it is.
    if (outcome->kind == Outcome::Cancelled && job) {
        session.loop().runUntil([&] { return job->finished(); }, std::chrono::milliseconds(50));
        if (job->wroteOutput()) outcome = Outcome{Outcome::Completed, outputFile, true};
    }
    // The listener refers to the local outcome, so it has to be removed before this function
    // returns.
    stopListening();
    return *outcome;
}

// The --json report. "slot" is the slot the sprites came from and "targetSlot" the one compiled
// into; they are equal unless --as-slot named another. A missing name or slot becomes an empty
// string, so the keys are present either way.
nlohmann::json resultJson(CliSession& session, const std::string& outputFile, const genome::BreedSlot& target,
                          const std::vector<compile::AgeGenderStats>& stats) {
    const auto held = session.state();
    const auto& state = *held;
    nlohmann::json json{{"output", outputFile},
                        {"name", state.name.value_or("")},
                        {"slot", state.breedSlot ? slotText(*state.breedSlot) : ""},
                        {"targetSlot", slotText(target)},
                        {"genomeGenus", state.genomeGenus}};
    json["verification"] = verificationJson(stats);
    json["filesOutsideProject"] = linksLeavingProject(session);
    return json;
}

}  // namespace

// Opens the project and settles its slot, dispatches the choices, checks them, prints the
// verification table and then compiles. Wrong usage and failures leave as exceptions; a cancel
// returns EXIT_INTERRUPTED. Until awaitCompile is called no compile has been requested, so an
// earlier exit leaves no agent file.
int runCompileCommand(const ParsedArguments& args, CliStreams& io) {
    const auto options = readOptions(args);
    if (options.output) refuseFolderAsOutputFile(*options.output);
    // Created before the session, so that a Ctrl-C during the scan is noticed too.
    const InterruptWatch interrupt;
    CliSession session;
    ProgressLine progress;

    progress.show("Compiling: scan");
    std::optional<genome::BreedSlot> slot;
    try {
        // Lives only as long as the scan, which it stops through its token; later interrupts are
        // polled from the watch instead.
        const InterruptStop stop(interrupt);
        slot = openProjectSlot(session, options.project, options.slot, stop.token(), options.allowOutside);
    } catch (const CancelledException&) {
        progress.clear();
        io.err << "Cancelled compilation; no file was written\n";
        return EXIT_INTERRUPTED;
    }
    for (const auto& skipped : session.skippedFiles()) {
        log::Log::w("Skipped \"" + skipped.path + "\": " + skipped.reason);
    }
    // No slot was settled on, so the user is shown the ones on offer.
    if (!slot) {
        throw UsageError(options.project + ": the sprites offer the breed slots " +
                         slotList(session.state()->getAvailableSlots()) + "; choose one with --slot");
    }
    // The breed is compiled as if it were drawn in the target slot: its genus is the genome's too.
    const auto target = options.asSlot.value_or(*slot);
    // An explicit --genus wins, then the genus of --as-slot, then that of the project's own slot.
    session.dispatch(state::SetGenomeGenus{options.genus.value_or(target.genus)});
    session.dispatch(state::SetGenomeAction{0, genomeFileOf(options)});
    dispatchGlyph(session, options.male, true);
    dispatchGlyph(session, options.female, false);
    // Last, so that every automatic name is worked out from the final choices.
    const auto name = options.name.value_or(folderName(options.project));
    session.dispatch(state::SetNameAction{name});
    // The checks read the state, so they come after all the dispatches above.
    checkBaseGenome(session);
    checkHeadGlyph(session, options.project, true);
    checkHeadGlyph(session, options.project, false);
    warnOfBodyData(session, options.strict);

    // Statistics that are not available become an empty list, which the table and the JSON both
    // accept.
    const auto stats = session.state()->stats()->getData().value_or(std::vector<compile::AgeGenderStats>{});
    // With --json the table is left out, so that standard output holds nothing but the JSON value.
    if (!options.json) {
        progress.clear();
        io.out << "Breed slot " << slotText(*slot) << " of " << text::escapeNameForTerminal(options.project);
        if (target != *slot) io.out << ", compiled into slot " << slotText(target);
        io.out << ":\n";
        printVerificationTable(stats, io.out);
        io.out.flush();
    }

    const auto outputFile =
        options.output.value_or(compile::defaultAgentFile(options.project, name));
    // Applies only to a default path, which the user did not name.
    if (!options.output) refuseLinkAtUnnamedOutput(outputFile);
    cliHost().scope().allowFile(outputFile);
    session.store().eggCompiler().setProgressListener(
        [&progress](const compile::CompileProgress& p) { progress.show(progressText(p)); });
    // An interrupt seen during the checks ends here, without any compile being requested.
    const auto outcome = interrupt.interrupted()
                             ? Outcome{Outcome::Cancelled, ""}
                             : awaitCompile(session, paths::normalisedAbsolutePath(outputFile),
                                            options, interrupt);
    // Takes the progress line away before any result or message is printed.
    progress.clear();

    switch (outcome.kind) {
        case Outcome::Completed:
            if (outcome.cancelCameTooLate) io.err << "The cancel came too late: the agent was already written\n";
            if (options.json) {
                io.out << resultJson(session, outcome.text, target, stats).dump(2, ' ', false,
                                                                        nlohmann::json::error_handler_t::replace)
                       << '\n';
            } else {
                io.out << "Wrote " << text::escapeNameForTerminal(outcome.text) << '\n';
            }
            return EXIT_OK;
        case Outcome::Failed:
            throw Exception(outcome.text);
        case Outcome::Cancelled:
            io.err << "Cancelled compilation; no file was written\n";
            return EXIT_INTERRUPTED;
    }
    // Reached only if the kind were none of the three handled above.
    return EXIT_FAILURE_INPUT;
}

}  // namespace ovicraft::cli
