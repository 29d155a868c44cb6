#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovicraft::compile {

// One block of an egg agent as the game meets it: the name it is known by, how a message
// shows it, and what it holds. Entries of one identity are one block (the two glyphs under
// one name, a file listed twice); the egg's own EGGS block shares the names of the FILE blocks.
struct AgentEntry {
    std::string name;
    std::string shownAs;
    std::string identity;
    bool eggBlock = false;

    bool operator==(const AgentEntry&) const = default;
};

// Project files (sprites, ATT files) as the agent names them: by their last path component,
// shown by their path below the project folder.
std::vector<AgentEntry> projectFileEntries(const std::string& projectFolder, const std::vector<std::string>& files);

// A generated file: `what` says what it is ("male glyph"); files of the same name and
// `source` are one file.
AgentEntry generatedFileEntry(const std::string& name, std::string_view what, const std::string& source);

AgentEntry eggBlockEntry(const std::string& eggName);

// One message per problem, in the order of the entries: a file name the game's platform
// cannot hold, every group of different files the game takes for one name (it ignores case
// over the letters of Windows-1252), and a file that has the egg's name. Names are escaped
// so that a message cannot steer a terminal.
std::vector<std::string> agentNameProblems(const std::vector<AgentEntry>& entries);

}  // namespace ovicraft::compile
