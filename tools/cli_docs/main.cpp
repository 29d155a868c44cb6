// cli_docs OUT.1 OUT.bash: writes the manual page and the bash completion script of
// `ovicraft` from its command table. Runs at build time.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/cli_command.hpp"
#include "cli_docs/bash_completion.hpp"
#include "cli_docs/man_page.hpp"

namespace {

// Writes beside the target and renames, so that a failed run leaves no half-written output
// that a later build would take for up to date.
void writeText(const std::string& path, const std::string& text) {
    const std::string partial = path + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(partial, path, error);
    if (!out || error) {
        std::filesystem::remove(partial, error);
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cli_docs OUT.1 OUT.bash\n";
        return 2;
    }
    try {
        const auto commands = ovicraft::cli::cliCommands();
        // Both are made before either is written: a table the generators refuse leaves neither.
        const auto manPage = ovicraft::cli_docs::manPage(commands);
        const auto completion = ovicraft::cli_docs::bashCompletion(commands);
        writeText(argv[1], manPage);
        writeText(argv[2], completion);
    } catch (const std::exception& e) {
        std::cerr << "cli_docs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
