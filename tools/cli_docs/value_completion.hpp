#pragma once

#include <string_view>
#include <vector>

namespace ovicraft::cli_docs {

// What the shell offers for one argument or option value.
struct ValueCompletion {
    std::vector<std::string_view> words;       // offered as they are (built-in genomes, genus names)
    std::vector<std::string_view> extensions;  // files of these extensions, in any letter case
    bool folders = false;                      // folders: the value itself, or the way to the files
};

// How the value named `valueName` ("PROJECT", "OUT.c16") of the command `command` ("glyph")
// is completed. Throws std::invalid_argument for a name it does not know, so that a new
// argument or option cannot be added to the command table without its completion.
ValueCompletion valueCompletion(std::string_view command, std::string_view valueName);

}  // namespace ovicraft::cli_docs
