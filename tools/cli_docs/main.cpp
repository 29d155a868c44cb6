// cli_docs OUT.1 OUT.bash COMPLETION.bash: writes the manual page of `ovicraft` from its command
// table, and its bash completion: the script COMPLETION.bash followed by the table's word lists.
// Runs at build time.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "build_output/build_output.hpp"
#include "cli/cli_command.hpp"
#include "cli_docs/bash_completion.hpp"
#include "cli_docs/man_page.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: cli_docs OUT.1 OUT.bash COMPLETION.bash\n";
        return 2;
    }
    try {
        const auto commands = ovicraft::cli::cliCommands();
        // Both are made before either is written: a table the generators refuse leaves neither.
        const auto manPage = ovicraft::cli_docs::manPage(commands);
        std::ifstream script(argv[3], std::ios::binary);
        const std::string logic{std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>()};
        if (!script) throw std::runtime_error(std::string("cannot read ") + argv[3]);
        const auto completion = logic + ovicraft::cli_docs::bashCompletion(commands);
        ovicraft::tools::writeBuildOutput(argv[1], manPage);
        ovicraft::tools::writeBuildOutput(argv[2], completion);
    } catch (const std::exception& e) {
        std::cerr << "cli_docs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
