/*
 * Finds names in an egg agent that the game could not hold or would mix up. The three entry makers
 * give each block a name to compare, a text to show and an identity; agentNameProblems drops
 * entries of a repeated identity, checks each file name by itself, then groups the rest by
 * compared name and reports the clashes in each group. The identity is what separates a harmless
 * repeat from a real clash, so entries for the same content must get the same one.
 */
#include "compile/agent_entries.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_set>

#include "bytes/windows_1252.hpp"
#include "bytes/windows_1252_case.hpp"
#include "compile/agent_names.hpp"
#include "paths/path_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::compile {

namespace {

// The name as the game compares it: its Windows-1252 bytes with every letter small.
bytes::Bytes comparedName(const std::string& name) {
    // Works on Windows-1252 bytes and not on UTF-8, so that accented letters such as "É" and "é"
    // also compare as equal.
    auto encoded = bytes::encodeWindowsCP1252(name);
    for (auto& byte : encoded) byte = bytes::lowerCaseWindowsCP1252(byte);
    return encoded;
}

// Joins names as a sentence would: "a", "a and b", "a, b and c".
std::string listText(const std::vector<const AgentEntry*>& entries) {
    std::string text;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) text += k + 1 == entries.size() ? " and " : ", ";
        text += entries[k]->shownAs;
    }
    return text;
}

// The first entry of an identity stays, so its `shownAs` is the one messages use.
std::vector<AgentEntry> withoutRepeats(const std::vector<AgentEntry>& entries) {
    std::vector<AgentEntry> distinct;
    std::unordered_set<std::string> seen;
    for (const auto& entry : entries) {
        if (seen.insert(entry.identity).second) distinct.push_back(entry);
    }
    return distinct;
}

// `group` holds the entries of one compared name. The egg with one file gives the first message,
// two files give the second, and the egg with two files gives both. One egg entry is enough to
// look for, as eggBlockEntry gives them all one identity.
void addClashes(const std::vector<const AgentEntry*>& group, std::vector<std::string>& problems) {
    const auto egg = std::ranges::find_if(group, [](const AgentEntry* e) { return e->eggBlock; });
    std::vector<const AgentEntry*> files;
    std::ranges::copy_if(group, std::back_inserter(files), [](const AgentEntry* e) { return !e->eggBlock; });
    if (egg != group.end() && !files.empty()) {
        problems.push_back((*egg)->shownAs + " is also the name of " + listText(files) +
                           " in the agent; the game would confuse the two and fail to install the egg's files");
    }
    if (files.size() > 1) {
        problems.push_back(listText(files) +
                           " would be installed as one file: the game does not tell their names apart, as it "
                           "ignores case");
    }
}

}  // namespace

std::vector<AgentEntry> projectFileEntries(const std::string& projectFolder, const std::vector<std::string>& files) {
    auto folder = projectFolder;
    // The closing slash keeps folder "/p/egg" from matching "/p/eggs/x.c16". A file that is not
    // below the folder is shown by its whole path.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::vector<AgentEntry> entries;
    entries.reserve(files.size());
    for (const auto& path : files) {
        const auto shown = !folder.empty() && path.starts_with(folder) ? path.substr(folder.size()) : path;
        // The identity is the whole path: one path listed twice is a single file, while "a/x.c16"
        // and "b/x.c16" stay two and clash over the name "x.c16".
        entries.push_back({.name = paths::PathUtil::getLastPathComponent(path).value_or(path),
                           .shownAs = text::escapeNameForTerminal(shown),
                           .identity = "file:" + path});
    }
    return entries;
}

// `what` is left out of the identity, so two glyphs with one name and source count as one file;
// with different sources they clash.
AgentEntry generatedFileEntry(const std::string& name, std::string_view what, const std::string& source) {
    return {.name = name,
            .shownAs = "the " + std::string(what) + " " + text::escapeNameForTerminal(name),
            .identity = "generated:" + source + ":" + name};
}

AgentEntry eggBlockEntry(const std::string& eggName) {
    return {.name = eggName,
            .shownAs = "the egg's name \"" + text::escapeNameForTerminal(eggName) + "\"",
            .identity = "EGGS",
            .eggBlock = true};
}

std::vector<std::string> agentNameProblems(const std::vector<AgentEntry>& entries) {
    // The groups below point into this vector, so it must outlive them and stay unchanged once
    // they are filled.
    const auto distinct = withoutRepeats(entries);
    std::vector<std::string> problems;
    for (const auto& entry : distinct) {
        // The egg's name is not a file name, so the file name rules do not apply to it; it still
        // takes part in the grouping.
        if (entry.eggBlock) continue;
        if (const auto problem = agentFileNameProblem(entry.name)) {
            problems.push_back(entry.shownAs + " cannot be attached under its name \"" +
                               text::escapeNameForTerminal(entry.name) + "\": " + *problem);
        }
    }
    // Groups in the order of their first entry, so that messages follow the listing.
    std::vector<std::vector<const AgentEntry*>> groups;
    std::map<bytes::Bytes, std::size_t> groupOfName;
    for (const auto& entry : distinct) {
        // The map keeps an index, as pointers into `groups` would break when it grows. A new name
        // gets the current size, which emplace_back then makes valid: "A.c16", "b.att", "a.C16"
        // give group 0 with the first and third, and group 1 with the second.
        const auto [at, added] = groupOfName.try_emplace(comparedName(entry.name), groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(&entry);
    }
    for (const auto& group : groups) addClashes(group, problems);
    return problems;
}

}  // namespace ovicraft::compile
