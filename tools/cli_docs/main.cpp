// cli_docs OUT.1 OUT.bash: writes the manual page and the bash completion script of
// `ovicraft` from its command table. Runs at build time.
#include <exception>
#include <iostream>

#include "build_output/build_output.hpp"
#include "cli/cli_command.hpp"
#include "cli_docs/bash_completion.hpp"
#include "cli_docs/man_page.hpp"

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
        ovicraft::tools::writeBuildOutput(argv[1], manPage);
        ovicraft::tools::writeBuildOutput(argv[2], completion);
    } catch (const std::exception& e) {
        std::cerr << "cli_docs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
