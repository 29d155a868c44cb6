/*
 * Fills closed descriptors 0 to 2 in ascending order, as open() returns the lowest free number.
 */
#include "host/standard_streams.hpp"

#include <fcntl.h>

#include <cerrno>

namespace ovicraft::host {

void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDONLY);
    }
}

}  // namespace ovicraft::host
