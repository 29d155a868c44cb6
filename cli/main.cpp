#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.hpp"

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

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ovicraft::cli::runCli(args, std::cout, std::cerr);
}
