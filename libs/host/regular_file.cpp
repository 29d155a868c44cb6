#include "host/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/host_rejection.hpp"

namespace ovicraft::host {

namespace {

constexpr std::size_t READ_CHUNK = 65536;

[[noreturn]] void refuseKind(const std::string& shownPath, mode_t mode) {
    throw HostRejection("Cannot read " + shownPath + ": it is " + fileKindOf(mode) + ", not a regular file");
}

[[noreturn]] void refuseSize(const std::string& shownPath) {
    throw HostRejection("Cannot read " + shownPath + ": the file is larger than " +
                        std::to_string(MAX_READ_BYTES >> 20) + " MiB");
}

[[noreturn]] void refuseMissingOr(const std::string& shownPath, int code) {
    if (code == ENOENT) throw HostRejection("File <" + shownPath + "> does not exist");
    rejectWithError("Cannot read", shownPath, code);
}

}  // namespace

Descriptor::~Descriptor() {
    if (fd >= 0) ::close(fd);
}

void rejectWithError(const std::string& what, const std::string& shownPath, int code) {
    throw HostRejection(what + " " + shownPath + ": " + std::strerror(code));
}

std::string fileKindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

Descriptor openRegularFile(const std::string& path, const std::string& shownPath, struct stat& info) {
    // Asked first so that a device is never opened at all (opening some has effects).
    if (::stat(path.c_str(), &info) != 0) refuseMissingOr(shownPath, errno);
    if (!S_ISREG(info.st_mode)) refuseKind(shownPath, info.st_mode);

    // Non-blocking: had a FIFO taken the file's place since, opening it must not wait for a writer.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) refuseMissingOr(shownPath, errno);
    if (::fstat(file.fd, &info) != 0) rejectWithError("Cannot read", shownPath, errno);
    if (!S_ISREG(info.st_mode)) refuseKind(shownPath, info.st_mode);
    if (info.st_size < 0) refuseSize(shownPath);
    return file;
}

void refuseLargerThanReadCap(std::uint64_t size, const std::string& shownPath) {
    if (size > MAX_READ_BYTES) refuseSize(shownPath);
}

FileHead readRegularFileHead(const std::string& path, const std::string& shownPath, std::size_t maxBytes) {
    struct stat info {};
    const auto file = openRegularFile(path, shownPath, info);
    FileHead head;
    head.size = static_cast<std::uint64_t>(info.st_size);
    head.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(head.size, maxBytes)));
    std::size_t done = 0;
    while (done < head.bytes.size()) {
        const auto n = ::read(file.fd, head.bytes.data() + done, head.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) rejectWithError("Cannot read", shownPath, errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A file cut short since it was measured is told by its new size.
    if (done < head.bytes.size()) {
        head.bytes.resize(done);
        head.size = done;
    }
    return head;
}

bytes::Bytes readRegularFile(const std::string& path, const std::string& shownPath) {
    struct stat info {};
    const auto file = openRegularFile(path, shownPath, info);
    refuseLargerThanReadCap(static_cast<std::uint64_t>(info.st_size), shownPath);

    bytes::Bytes content(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == content.size()) {
            // The end of the file as measured is asked for with one byte, not with room for a
            // chunk: a file keeps the memory it was read into, and the count of files must not
            // multiply a chunk's size. Only a file that grew since is taken in by chunks.
            std::uint8_t probe = 0;
            const auto more = ::read(file.fd, &probe, 1);
            if (more == 0) break;
            if (more < 0 && errno == EINTR) continue;
            if (more < 0) rejectWithError("Cannot read", shownPath, errno);
            if (done >= MAX_READ_BYTES) refuseSize(shownPath);
            content.resize(std::min(done + READ_CHUNK, MAX_READ_BYTES));
            content[done++] = probe;
            continue;
        }
        const auto n = ::read(file.fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            rejectWithError("Cannot read", shownPath, errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (content.size() != done) {
        content.resize(done);
        content.shrink_to_fit();
    }
    return content;
}

}  // namespace ovicraft::host
