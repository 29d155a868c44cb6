#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.hpp"
#include "desktop/desktop_app.hpp"
#include "desktop/desktop_options.hpp"
#include "host/staged_file_registry.hpp"

namespace {

// A standard stream that was closed would hand its number to the next file opened, and what
// is printed would land in that file (an output, say). Each closed one is held by /dev/null,
// opened read-only so that writing to it still fails and is reported.
void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDONLY);
    }
}

}  // namespace

// `ovicraft` alone opens the window; with a command it is the command line.
int main(int argc, char** argv) {
    holdClosedStandardStreams();
    // A signal that ends the program does not leave a half-written output's temporary file.
    ovicraft::host::removeStagedFilesOnFatalSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<ovicraft::desktop::DesktopOptions> window;
    try {
        window = ovicraft::desktop::desktopOptions(args);
    } catch (const std::exception& error) {
        std::cerr << "ovicraft: " << error.what() << '\n';
        return 2;
    }
    if (window) return ovicraft::desktop::runDesktop(*window, argv);
    return ovicraft::cli::runCli(args, std::cout, std::cerr);
}
