#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compile/agent_entries.hpp"
#include "genome/breed_slot.hpp"

namespace ovicraft::compile {

// Fails with MakePrayFileException when the egg's name cannot name its EGGS block.
void refuseUnfitEggName(const std::string& eggName);

// The blocks of an egg: its project files (sprites, then ATT files), its generated files and
// its own EGGS block. With `intoSlot`, the project files carry their names in that slot.
std::vector<AgentEntry> eggEntries(const std::string& projectFolder, const std::string& eggName,
                                   const std::vector<std::string>& sprites, const std::vector<std::string>& atts,
                                   const std::vector<AgentEntry>& generated,
                                   const std::optional<genome::BreedSlot>& intoSlot = std::nullopt);

// Fails with MakePrayFileException naming every problem agentNameProblems finds, in one line.
void refuseAgentNameProblems(const std::vector<AgentEntry>& entries);

}  // namespace ovicraft::compile
