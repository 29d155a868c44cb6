#pragma once

#include <string>
#include <string_view>

namespace ovicraft::compile {

// The agent file an egg name proposes when the user names none: the name without the spaces
// around it, with every "/", "\" and control character made "_" so that no folder can be
// reached through it, and ".agents" after it; "egg.agents" for a blank name.
std::string agentFileNameFor(std::string_view eggName);

// The proposed agent file of a project: `agentFileNameFor(eggName)` in the project's folder.
std::string defaultAgentFile(std::string_view projectFolder, std::string_view eggName);

}  // namespace ovicraft::compile
