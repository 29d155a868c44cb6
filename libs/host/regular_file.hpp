#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bytes/bytes.hpp"
#include "host/file_head.hpp"

namespace ovicraft::host {

// The largest file a single read takes in: far above any sprite, genome or agent a breed
// holds, far below what would exhaust memory. A file growing past it while being read
// (a link to /dev/zero is refused before that, as a device) fails the same way.
inline constexpr std::size_t MAX_READ_BYTES = std::size_t{256} << 20;

// What a file that is not a regular file is, for messages: "a directory", "a FIFO", ...
std::string fileKindOf(mode_t mode);

// Reads a whole regular file. Opening never blocks (a FIFO is opened non-blocking and
// then refused), and anything but a regular file, a missing file and a file larger than
// MAX_READ_BYTES fail with HostRejection naming `shownPath`.
bytes::Bytes readRegularFile(const std::string& path, const std::string& shownPath);

// At most `maxBytes` from the start of a regular file, with the file's size, under the same
// refusals as readRegularFile except the size cap: nothing beyond the head is read.
FileHead readRegularFileHead(const std::string& path, const std::string& shownPath, std::size_t maxBytes);

// Descriptor that closes on every way out of a scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
};

// Opens a regular file for reading under readRegularFile's refusals but the size cap (see
// refuseLargerThanReadCap); `info` is left describing the opened file.
Descriptor openRegularFile(const std::string& path, const std::string& shownPath, struct stat& info);

// HostRejection, as readRegularFile words it, for a file of more than MAX_READ_BYTES.
void refuseLargerThanReadCap(std::uint64_t size, const std::string& shownPath);

// HostRejection "{what} {path}: {system error text}".
[[noreturn]] void rejectWithError(const std::string& what, const std::string& shownPath, int code);

}  // namespace ovicraft::host
