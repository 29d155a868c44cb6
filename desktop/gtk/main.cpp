#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "desktop/gtk/desktop_app.hpp"
#include "desktop/desktop_options.hpp"
#include "host/program_layout.hpp"
#include "host/staged_file_registry.hpp"
#include "host/standard_streams.hpp"
#include "version/version.hpp"

namespace {

// The command line names the version it was installed with: a window of another version
// would read settings and files the way another release does, so it refuses to start.
bool ofTheCommandLinesVersion() {
    const char* expected = std::getenv(ovicraft::host::EXPECTED_WINDOW_VERSION_VARIABLE);
    if (expected == nullptr) return true;
    const std::string wanted(expected);
    // Not handed on: a restart after an update starts a window of the new version.
    ::unsetenv(ovicraft::host::EXPECTED_WINDOW_VERSION_VARIABLE);
    if (wanted == ovicraft::APP_VERSION) return true;
    std::cerr << "ovicraft: the window is version " << ovicraft::APP_VERSION << " but the command line is version "
              << wanted << "; install both parts of one release\n";
    return false;
}

}  // namespace

// The window program, started by `ovicraft` without a command.
int main(int argc, char** argv) {
    ovicraft::host::holdClosedStandardStreams();
    if (!ofTheCommandLinesVersion()) return 1;
    // A signal that ends the program does not leave a half-written output's temporary file.
    ovicraft::host::removeStagedFilesOnFatalSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto request = ovicraft::desktop::windowRequestOf(args);
    if (!request.window) {
        std::cerr << "ovicraft: "
                  << (request.usageError.empty()
                          ? std::string("this program only opens the window; run the commands with 'ovicraft COMMAND'")
                          : request.usageError)
                  << '\n';
        return 2;
    }
    return ovicraft::desktop::runDesktop(*request.window, argv);
}
