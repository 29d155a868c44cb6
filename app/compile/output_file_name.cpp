/*
 * Proposes an egg's output path, turning its name into one file name before joining it to the
 * project folder.
 */
#include "compile/output_file_name.hpp"

#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::compile {

std::string agentFileNameFor(std::string_view eggName) {
    std::string name;
    for (const char c : text::trim(eggName)) {
        // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from passing as
        // control characters.
        const bool unsafe = c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        name += unsafe ? '_' : c;
    }
    return (name.empty() ? std::string("egg") : name) + ".agents";
}

std::string defaultAgentFile(std::string_view projectFolder, std::string_view eggName) {
    return paths::PathUtil::combine({projectFolder, agentFileNameFor(eggName)});
}

}  // namespace ovicraft::compile
