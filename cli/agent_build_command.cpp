// ovicraft agent build SOURCE... [-o OUT] [--store] [--allow-outside] [--json]: agents built
// from PRAY sources and CAOS2PRAY scripts, every one written or none.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent_build_exception.hpp"
#include "agent/agent_plan.hpp"
#include "agent/agent_writer.hpp"
#include "cli/cli_command.hpp"
#include "cli/cli_files.hpp"
#include "cli/cli_host.hpp"
#include "cli/interrupt_stop.hpp"
#include "cli/interrupt_watch.hpp"
#include "errors/cancellation.hpp"
#include "host/staged_outputs.hpp"
#include "log/log.hpp"
#include "paths/normalised_path.hpp"
#include "pray_source/caos2pray.hpp"
#include "pray_source/source_kind.hpp"
#include "pray_source/source_parser.hpp"
#include "text/string_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// One source, read and planned, with where its agent goes.
struct Build {
    std::string source;
    std::string kind;  // "PRAY source" or "CAOS2PRAY script"
    agent::AgentPlan plan;
    std::string output;
    // Set when -o gave the path; writeAll then skips the refusal of a link at the output, which it
    // makes only for a path the command worked out itself.
    bool outputNamed = false;
    // Empty until writeAll streams this agent; the block counts and the JSON report are taken from
    // it.
    std::vector<agent::WrittenBlock> written;
};

// "agent.pray.txt" and "agent.txt" give "agent.agents" beside the source.
std::string defaultOutput(const std::string& source) {
    // Traced: "toys/ball.pray.txt" has the name part "ball.pray.txt", loses its last extension to
    // become "ball.pray", then loses ".pray" to become "ball", and comes out as
    // "toys/ball.agents".
    auto stem = paths::fileNamePartOf(source);
    // A dot at the very start is part of the name, not an extension: ".txt" keeps its whole name
    // and gives ".txt.agents".
    if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    // The size test keeps a stem that is nothing but ".pray", which would otherwise leave an empty
    // name before ".agents".
    if (text::toLowerAscii(stem).ends_with(".pray") && stem.size() > 5) stem.resize(stem.size() - 5);
    const auto slash = source.rfind('/');
    return (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + stem + ".agents";
}

struct ReadSource {
    pray_source::PraySource source;
    std::string kind;
    // Set only for a CAOS2PRAY script that names its agent; a PRAY source leaves it empty and
    // planBuild falls back to defaultOutput.
    std::optional<std::string> prayFile;
};

// The bytes decide the kind, so a file's extension has no say in which parser it meets. The path
// serves the messages.
ReadSource readSource(const std::string& path, const bytes::Bytes& bytes) {
    const auto kind = pray_source::sourceKindOf(bytes);
    if (!kind) {
        throw agent::AgentBuildException(text::escapeNameForTerminal(path) +
                                         ": neither a PRAY source (which begins with the \"en-GB\" marker) nor a "
                                         "CAOS2PRAY script (which has lines beginning with \"*#\")");
    }
    if (*kind == pray_source::SourceKind::PraySource) {
        return {pray_source::parsePraySource(bytes, path), "PRAY source", std::nullopt};
    }
    auto read = pray_source::parseCaos2Pray(bytes, path);
    // All the script's errors go into one exception, a line each, so that they can be mended in
    // one go rather than met one at a time.
    if (!read.errors.empty()) {
        std::string text;
        for (const auto& error : read.errors) text += (text.empty() ? "" : "\n") + error;
        throw agent::AgentBuildException(text);
    }
    return {std::move(read.source), "CAOS2PRAY script", std::move(read.prayFile)};
}

// A script's Pray-File names the agent beside the script: a script from elsewhere must not
// choose where on the disk its agent lands.
std::string prayFileOutput(const std::string& source, const std::string& prayFile) {
    const auto name = paths::fileNamePartOf(prayFile);
    // Comparing with the name part catches any folder in the value: "sub/ball.agents" has the name
    // part "ball.agents", which differs, so it is refused. "." and ".." are their own name parts
    // and need their own test.
    if (name != prayFile || name == "." || name == ".." || paths::containsNulByte(name)) {
        throw agent::AgentBuildException(text::escapeNameForTerminal(source) + ": the Pray-File \"" +
                                         text::escapeNameForTerminal(prayFile) +
                                         "\" is not a file name; the agent is written beside the script, or where -o "
                                         "names");
    }
    const auto slash = source.rfind('/');
    return (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + name;
}

// Reads and plans one source and settles its output path, but writes nothing. A fault in any
// source therefore ends the command while no agent has been touched.
Build planBuild(const std::string& source, const std::optional<std::string>& output, bool store, bool allowOutside) {
    const auto bytes = readInputFile(source);
    auto read = readSource(source, bytes);
    // The source's folder must be in the host's scope before planAgent runs, because the planner
    // is given that same host to work with.
    cliHost().scope().allowDirectory(paths::normalisedAbsolutePath(paths::folderPartOf(source)), true);
    const agent::AgentBuildOptions options{store, allowOutside,
                                           [](const std::string& path) { cliHost().scope().allowFile(path); }};
    Build build{source, read.kind, agent::planAgent(source, read.source, cliHost(), options), "", false, {}};
    // The parser's warnings go in front of the planner's, so one list in the plan serves both the
    // log and the JSON report.
    build.plan.warnings.insert(build.plan.warnings.begin(), read.source.warnings.begin(), read.source.warnings.end());
    build.outputNamed = output.has_value();
    if (output) {
        build.output = *output;
    } else {
        build.output = read.prayFile ? prayFileOutput(source, *read.prayFile) : defaultOutput(source);
    }
    return build;
}

// Works in two passes. The first checks every output path, the second stages every agent, and a
// single commit at the end puts them in place. An exception on the way leaves before the commit,
// which is what keeps the rule of every agent or none.
void writeAll(std::vector<Build>& builds, const std::stop_token& stop) {
    std::vector<host::OutputFile> outputs;
    std::vector<std::string> inputs;
    for (const auto& build : builds) {
        refuseFolderAsOutputFile(build.output);
        if (!build.outputNamed) refuseLinkAtUnnamedOutput(build.output);
        outputs.push_back({build.output, {}});
        inputs.insert(inputs.end(), build.plan.inputs.begin(), build.plan.inputs.end());
    }
    // Runs once all the builds are collected, so that an output of one build is held against the
    // inputs of the others too, not just its own.
    refuseOverwritingAnInput(outputs, inputs);
    host::StagedOutputs staged;
    for (auto& build : builds) {
        cliHost().scope().allowFile(build.output);
        // The block list is a result of the writing itself: writeAgent returns it while its bytes
        // go to the sink, so build.written can't be known earlier.
        staged.stageStreamed(
            paths::normalisedAbsolutePath(build.output), build.output,
            [&](const bytes::ByteSink& sink) { build.written = agent::writeAgent(build.plan, cliHost(), sink, stop); });
    }
    staged.commit(stop);
}

// Must run after writeAll; before it, each "blocks" array would be empty. The output paths are
// shown as given or derived, not in the normalised form used for staging.
nlohmann::json resultJson(const std::vector<Build>& builds) {
    auto agents = nlohmann::json::array();
    for (const auto& build : builds) {
        auto blocks = nlohmann::json::array();
        for (const auto& block : build.written) {
            blocks.push_back({{"type", block.type},
                              {"name", block.name},
                              {"size", block.size},
                              {"storedSize", block.storedSize},
                              {"compressed", block.compressed}});
        }
        agents.push_back({{"source", build.source},
                          {"kind", build.kind},
                          {"output", build.output},
                          {"blocks", std::move(blocks)},
                          {"warnings", build.plan.warnings}});
    }
    return {{"agents", std::move(agents)}};
}

}  // namespace

int runAgentBuildCommand(const ParsedArguments& args, CliStreams& io) {
    const auto output = args.value("-o");
    // With two sources and one -o, both agents would be bound for the same path.
    if (output && args.positionals.size() > 1) {
        throw UsageError("-o names the output of one SOURCE; without it, each agent is written beside its source");
    }
    const InterruptWatch interrupt;
    // Built from the watch above, so it has to be declared after it; being destroyed in reverse
    // order, it also goes first.
    const InterruptStop stop(interrupt);
    std::vector<Build> builds;
    // Every source is planned before any is written, so a bad third source stops the first two as
    // well.
    for (const auto& source : args.positionals) {
        builds.push_back(planBuild(source, output, args.has("--store"), args.has("--allow-outside")));
    }
    for (const auto& build : builds) {
        // Logged before the writing, so the warnings are seen even when that fails or is
        // cancelled.
        for (const auto& warning : build.plan.warnings) log::Log::w(warning);
    }
    try {
        writeAll(builds, stop.token());
    } catch (const CancelledException&) {
        // With --json too, a cancelled run prints no document; the exit status tells a script what
        // happened.
        io.err << "Cancelled; no agent was written\n";
        return EXIT_INTERRUPTED;
    }
    if (args.has("--json")) {
        // File names need not be valid UTF-8, and by default dump throws on such bytes; the
        // replace handler puts the replacement character there instead.
        io.out << resultJson(builds).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return EXIT_OK;
    }
    for (const auto& build : builds) {
        io.out << "Wrote " << text::escapeNameForTerminal(build.output) << " (" << build.written.size()
               << (build.written.size() == 1 ? " block" : " blocks") << ") from "
               << text::escapeNameForTerminal(build.source) << '\n';
    }
    return EXIT_OK;
}

}  // namespace ovicraft::cli
