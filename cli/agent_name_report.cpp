/*
 * Foretells the naming problems of an egg without making one. The folder's last component becomes
 * the egg name; with a breed slot, the sprites are narrowed to it and the genome and glyph names
 * that compile would generate are worked out. All entries are then compared together, and refusals
 * met on the way are put first in the returned list. The session's state changes during the call,
 * so it has to be read again after the dispatches.
 */
#include "cli/agent_name_report.hpp"

#include "compile/agent_name_check.hpp"
#include "compile/compile_data.hpp"
#include "compile/make_pray_file.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"

namespace ovicraft::cli {

namespace {

// A name that compile would refuse is a problem of its own; the others go on to be compared.
template <class NameOf>
void addGenerated(std::vector<compile::AgentEntry>& generated, std::vector<std::string>& problems, NameOf nameOf,
                  std::string_view what, const std::string& source) {
    // nameOf is called inside the try, so a refusal thrown while the name is being made is
    // gathered like one from generatedFileEntry.
    try {
        generated.push_back(compile::generatedFileEntry(nameOf(), what, source));
    } catch (const compile::MakePrayFileException& refused) {
        problems.emplace_back(refused.what());
    }
}

}  // namespace

std::vector<std::string> defaultEggNameProblems(CliSession& session, const std::string& folder) {
    const auto* state = session.state().get();
    // With no project folder or sprite files there is nothing to name, and the empty list reads as
    // no problems.
    if (!state->projectFolder || !state->spriteFiles) return {};
    // Normalising first lets "." give the real folder's name; "egg" stands in when the path has no
    // last component.
    const auto eggName = paths::PathUtil::getLastPathComponent(paths::normalisedAbsolutePath(folder)).value_or("egg");
    std::vector<std::string> problems;
    try {
        compile::refuseUnfitEggName(eggName);
    } catch (const compile::MakePrayFileException& refused) {
        problems.emplace_back(refused.what());
    }

    // A copy, because the slot narrows it while the list in the state stays whole.
    auto sprites = *state->spriteFiles;
    std::vector<std::string> atts;
    std::vector<compile::AgentEntry> generated;
    if (const auto slot = state->breedSlot) {
        sprites = compile::filesOfSlot(sprites, *slot);
        if (const auto listed = state->attFiles()->getData()) atts = *listed;
        session.dispatch(state::SetGenomeGenus{slot->genus});
        session.dispatch(state::SetGenomeAction{0, genome::GenomeFile("", "resource:genomes/cfe.gen")});
        session.dispatch(state::SetNameAction{eggName});
        // Fetched again so that the genome and glyphs below come from the state after the three
        // dispatches, not from the one before.
        state = session.state().get();
        const auto& genome = *state->defaultGenomeFile;
        addGenerated(
            generated, problems, [&] { return compile::genomeNameInAgent(genome.filename()) + ".gen"; }, "genome",
            genome.filepath());
        if (state->maleGlyph) {
            const auto name = glyphs::filename(*state->maleGlyph);
            addGenerated(
                generated, problems, [&] { return compile::glyphFileNameInAgent(name, "male"); }, "male glyph",
                "glyph");
        }
        if (state->femaleGlyph) {
            const auto name = glyphs::filename(*state->femaleGlyph);
            addGenerated(
                generated, problems, [&] { return compile::glyphFileNameInAgent(name, "female"); }, "female glyph",
                "glyph");
        }
    }
    const auto found =
        compile::agentNameProblems(compile::eggEntries(*state->projectFolder, eggName, sprites, atts, generated));
    problems.insert(problems.end(), found.begin(), found.end());
    return problems;
}

}  // namespace ovicraft::cli
