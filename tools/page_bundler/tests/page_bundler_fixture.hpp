#pragma once

#include <map>
#include <string>
#include <vector>

#include "page_bundler/page_bundler.hpp"
#include "page_bundler/source_map.hpp"

namespace ovicraft::tools {

// Four small modules that use every form the bundler keeps: multi-line and renamed imports,
// an import below the code that uses it, exported constants, functions, generators, async
// functions and classes, a module imported by several, and top-level names two modules share. main.js stores what ran as JSON in
// globalThis.result.
const std::map<std::string, std::string>& fixtureModules();

// Reads modules from the map; a name it lacks throws "no such module".
ModuleReader readerOf(const std::map<std::string, std::string>& modules);

// The text's lines, split at "\n" (a final newline gives a last empty line).
std::vector<std::string> linesOf(const std::string& text);

struct DecodedLineMap {
    std::string file;
    std::vector<std::string> sources;
    std::vector<std::string> contents;
    std::vector<LineOrigin> origins;  // of each generated line, from its first segment
};

// Reads a source map back, independently of the writer.
DecodedLineMap decodeLineMap(const std::string& json);

}  // namespace ovicraft::tools
