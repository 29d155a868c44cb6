#pragma once

#include <string>
#include <vector>

namespace ovicraft::tools {

// Where one line of a generated file came from: a source (index into the map's sources) and
// a line of it, from 0. A line that no source made has none.
struct LineOrigin {
    int source = -1;
    int line = 0;
};

struct MappedSource {
    std::string name;     // as the map names it, relative to the map
    std::string content;  // kept in the map, so a debugger needs no other file
};

// A version 3 source map that maps the start of each generated line to its origin.
std::string lineSourceMap(const std::string& generatedFile, const std::vector<MappedSource>& sources,
                          const std::vector<LineOrigin>& lines);

// One value in the map's Base64 variable-length quantity form ("A" for 0, "D" for -1).
std::string base64Vlq(int value);

}  // namespace ovicraft::tools
