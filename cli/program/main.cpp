#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_app.hpp"
#include "cli/window_launch.hpp"
#include "desktop/desktop_options.hpp"
#include "host/staged_file_registry.hpp"
#include "host/standard_streams.hpp"

// `ovicraft COMMAND …` runs the command here; `ovicraft` alone (or the test interface
// `--automation`) starts the window program in this process's place. The window lives in a
// program of its own so that no command ever loads the GTK and WebKit libraries.
int main(int argc, char** argv) {
    ovicraft::host::holdClosedStandardStreams();
    // A signal that ends the program does not leave a half-written output's temporary file.
    ovicraft::host::removeStagedFilesOnFatalSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto request = ovicraft::desktop::windowRequestOf(args);
    if (!request.usageError.empty()) {
        std::cerr << "ovicraft: " << request.usageError << '\n';
        return 2;
    }
    if (request.window) return ovicraft::cli::startWindow(args, std::cerr);
    return ovicraft::cli::runCli(args, std::cout, std::cerr);
}
