/*
 * Gathers the names an egg's agent will hold and turns any problem with them into a
 * MakePrayFileException. eggEntries builds the list that refuseAgentNameProblems takes, while
 * refuseUnfitEggName looks at the egg's name alone, which the list's file name check skips.
 */
#include "compile/agent_name_check.hpp"

#include "compile/agent_names.hpp"
#include "compile/make_pray_file.hpp"
#include "compile/slot_renaming.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::compile {

void refuseUnfitEggName(const std::string& eggName) {
    if (const auto problem = eggNameProblem(eggName)) {
        throw MakePrayFileException("Egg name \"" + text::escapeNameForTerminal(eggName) +
                                    "\" cannot be stored in the agent: " + *problem);
    }
}

std::vector<AgentEntry> eggEntries(const std::string& projectFolder, const std::string& eggName,
                                   const std::vector<std::string>& sprites, const std::vector<std::string>& atts,
                                   const std::vector<AgentEntry>& generated,
                                   const std::optional<genome::BreedSlot>& intoSlot) {
    auto entries = projectFileEntries(projectFolder, sprites);
    const auto attEntries = projectFileEntries(projectFolder, atts);
    entries.insert(entries.end(), attEntries.begin(), attEntries.end());
    if (intoSlot) {
        // Done before the generated files are added, so those keep their names. Only `name`
        // changes: messages still show the project's file, and clashes are judged by the names
        // after renaming. A name that yields no slot name stays as it is.
        for (auto& entry : entries) entry.name = partNameInSlot(entry.name, *intoSlot).value_or(entry.name);
    }
    entries.insert(entries.end(), generated.begin(), generated.end());
    entries.push_back(eggBlockEntry(eggName));
    return entries;
}

void refuseAgentNameProblems(const std::vector<AgentEntry>& entries) {
    const auto problems = agentNameProblems(entries);
    if (problems.empty()) return;
    // All problems go into one exception, joined by "; ", so that they can be mended in one go.
    std::string message = problems.front();
    for (std::size_t k = 1; k < problems.size(); ++k) message += "; " + problems[k];
    throw MakePrayFileException(message);
}

}  // namespace ovicraft::compile
