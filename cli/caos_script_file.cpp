/*
 * Reads a whole script into one string through the host's file source, checking the size before
 * the buffer is allocated so that an oversized file costs no memory.
 */
#include "cli/caos_script_file.hpp"

#include <cstdint>
#include <vector>

#include "caos/caos_lexer.hpp"
#include "cli/cli_files.hpp"

namespace ovicraft::cli {

std::string readCaosScript(const std::string& path) {
    auto file = openInputFile(path);
    caos::checkCaosSize(file.size(), path);
    std::string text(static_cast<std::size_t>(file.size()), '\0');
    file.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    return text;
}

}  // namespace ovicraft::cli
