/*
 * Reads a regular file in pieces through one open descriptor. The size is measured and held to the
 * read cap at opening; read() and seek() then keep position_ in step with the descriptor.
 */
#include "host/regular_file_source.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/host_rejection.hpp"

namespace ovicraft::host {

namespace {

Descriptor openMeasured(const std::string& path, const std::string& shownPath, std::uint64_t& size) {
    struct stat info {};
    auto file = openRegularFile(path, shownPath, info);
    size = static_cast<std::uint64_t>(info.st_size);
    refuseLargerThanReadCap(size, shownPath);
    return file;
}

}  // namespace

RegularFileSource::RegularFileSource(const std::string& path, const std::string& shownPath)
    : shownPath_(shownPath), file_(openMeasured(path, shownPath, size_)) {}

// Fills the whole span or throws. If a 100-byte file shrinks to 70, a read of 20 from position 60
// gets 10 bytes, then end of file, and reports 70 of 100.
void RegularFileSource::read(std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const auto n = ::read(file_.fd, into.data() + done, into.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) rejectWithError("Cannot read", shownPath_, errno);
        if (n == 0) {
            throw HostRejection("Cannot read " + shownPath_ + ": it was cut short while being read, to " +
                                std::to_string(position_ + done) + " of the " + std::to_string(size_) +
                                " bytes it had when opened");
        }
        done += static_cast<std::size_t>(n);
    }
    position_ += done;
}

void RegularFileSource::seek(std::uint64_t position) {
    // lseek accepts a position past the end, so that shows only at the next read.
    if (::lseek(file_.fd, static_cast<off_t>(position), SEEK_SET) < 0) rejectWithError("Cannot read", shownPath_, errno);
    position_ = position;
}

}  // namespace ovicraft::host
