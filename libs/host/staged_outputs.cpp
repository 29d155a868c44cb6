/*
 * Replaces a set of files in two steps: staging writes each one's bytes to a temporary file in its
 * target's folder, and committing renames them into place. Staging first resolves links to the
 * real target, refuses duplicates and kinds other than regular files, then writes, syncs and
 * closes. The list of staged files is the shared state: the destructor unlinks each temporary path
 * still set there, and a successful rename clears it.
 */
#include "host/staged_outputs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "errors/cancellation.hpp"
#include "host/host_rejection.hpp"
#include "host/regular_file.hpp"

namespace ovicraft::host {

namespace {

// Links followed at the last component before giving up, as the system does.
constexpr int MAX_LINK_HOPS = 40;
constexpr int MAX_NAME_ATTEMPTS = 100;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string linkTarget(const std::string& link, std::size_t sizeHint, const std::string& shownPath) {
    // The extra byte lets a target of exactly the hinted length pass the check below at once: a
    // hint of 10 gives 65 bytes, a hint of 100 gives 101.
    std::string target(std::max<std::size_t>(sizeHint, 64) + 1, '\0');
    for (;;) {
        const auto n = ::readlink(link.c_str(), target.data(), target.size());
        if (n < 0) rejectWithError("Cannot write", shownPath, errno);
        // readlink() cuts a long target without an error, so a full buffer may be a cut one; it is
        // doubled and read again.
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

[[noreturn]] void refuseKind(const std::string& shownPath, mode_t mode) {
    throw HostRejection("Cannot write " + shownPath + ": it is " + fileKindOf(mode) +
                        ", not a regular file; it was left untouched");
}

// What stands at the real target now: nothing (false), a regular file (true), or a refusal.
bool regularFileAt(const std::string& target, const std::string& shownPath, mode_t* mode = nullptr) {
    struct stat info {};
    // lstat() and not stat(): the target's links were already resolved, so a link found here
    // appeared since and is refused as a kind of its own.
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return false;
        rejectWithError("Cannot write", shownPath, errno);
    }
    if (!S_ISREG(info.st_mode)) refuseKind(shownPath, info.st_mode);
    if (mode != nullptr) *mode = info.st_mode;
    return true;
}

// A new file beside `target`, created with mode 0666 so that the system applies the umask.
// Its name is made known to the signal handlers before the file exists.
int createTemporaryBeside(const std::string& target, std::string& temporary,
                          std::unique_ptr<StagedFileEntry>& entry) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    const auto folder = folderOf(target);
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "/.ovicraft-%016llx.tmp", static_cast<unsigned long long>(random()));
        temporary = (folder == "/" ? std::string() : folder) + name;
        // A fresh entry for each attempt, since the name differs each time.
        entry = std::make_unique<StagedFileEntry>(temporary);
        // O_EXCL makes a name that is taken fail with EEXIST, which leads to another name, rather
        // than opening someone else's file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return fd;
        // Releasing the entry and clearing the string could change errno, which the caller
        // reports.
        const int error = errno;
        entry.reset();
        if (error != EEXIST) {
            temporary.clear();
            errno = error;
            return fd;
        }
    }
    temporary.clear();
    errno = EEXIST;
    return -1;
}

void writeAll(int fd, bytes::ByteSpan data, const std::string& shownPath) {
    std::size_t done = 0;
    while (done < data.size()) {
        const auto n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // Interrupted before a byte was written, so the same piece is tried again.
            if (errno == EINTR) continue;
            rejectWithError("Cannot write", shownPath, errno);
        }
        // A write may take fewer bytes than asked; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string writeTargetOf(const std::string& path, const std::string& shownPath) {
    auto current = path;
    for (int hop = 0;; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) rejectWithError("Cannot write", shownPath, errno);
            break;  // a new file (or a link that points at a file still to be made)
        }
        if (!S_ISLNK(info.st_mode)) break;
        // Forty links are followed; a forty-first is taken for a loop.
        if (hop == MAX_LINK_HOPS) rejectWithError("Cannot write", shownPath, ELOOP);
        const auto target = linkTarget(current, static_cast<std::size_t>(info.st_size), shownPath);
        if (target.empty()) rejectWithError("Cannot write", shownPath, ENOENT);
        // A relative target counts from the link's own folder: /out/a pointing to b gives /out/b.
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    const auto name = nameOf(current);
    // A path ending in a slash has an empty last name. Neither that nor a dot name can be a
    // rename's target, so they are refused as directories.
    if (name.empty() || name == "." || name == "..") refuseKind(shownPath, S_IFDIR);
    // The file may not exist yet, so the folder alone is resolved; realpath() allocates the
    // result, which free() releases.
    std::unique_ptr<char, void (*)(void*)> folder(::realpath(folderOf(current).c_str(), nullptr), std::free);
    if (!folder) rejectWithError("Cannot write", shownPath, errno);
    const std::string resolved(folder.get());
    return (resolved == "/" ? std::string() : resolved) + "/" + name;
}

StagedOutputs::~StagedOutputs() {
    for (auto& file : staged_) {
        // Unlinked before its entry is released, so a signal in between still knows the path.
        if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
        file.entry.reset();
    }
}

void StagedOutputs::stage(const std::string& path, const std::string& shownPath, bytes::ByteSpan data) {
    stageStreamed(path, shownPath, [data](const bytes::ByteSink& sink) { sink(data); });
}

void StagedOutputs::stageStreamed(const std::string& path, const std::string& shownPath,
                                  const bytes::ByteProducer& produce) {
    Staged file{writeTargetOf(path, shownPath), {}, shownPath, false, nullptr};
    // Both targets are fully resolved, so comparing the strings catches other spellings and links
    // to one file.
    for (const auto& other : staged_) {
        if (other.target == file.target) {
            throw HostRejection("Cannot write " + shownPath + ": it is the same file as " + other.shownPath +
                                "; each output needs a file of its own");
        }
    }
    mode_t mode = 0;
    file.existed = regularFileAt(file.target, shownPath, &mode);

    Descriptor temporary{createTemporaryBeside(file.target, file.temporary, file.entry)};
    if (temporary.fd < 0) rejectWithError("Cannot write", shownPath, errno);
    // Copied out because the move below hands `file` to the list.
    const bool existed = file.existed;
    staged_.push_back(std::move(file));  // from here on the destructor removes the temporary file

    // The umask may have taken bits from the new file, so the old file's are set outright; the
    // mask leaves out set-user-ID, set-group-ID and sticky.
    if (existed && ::fchmod(temporary.fd, mode & 0777) != 0) rejectWithError("Cannot write", shownPath, errno);
    produce([fd = temporary.fd, &shownPath](bytes::ByteSpan piece) { writeAll(fd, piece, shownPath); });
    // Synced before the rename, so that a crash does not leave the target's name on unwritten
    // data.
    if (::fsync(temporary.fd) != 0) rejectWithError("Cannot write", shownPath, errno);
    const int fd = temporary.fd;
    temporary.fd = -1;
    // Closed by hand because close() can report a write error too, and that must fail the staging.
    if (::close(fd) != 0) rejectWithError("Cannot write", shownPath, errno);
}

void StagedOutputs::commit(const std::stop_token& stop) {
    throwIfCancelled(stop);
    // Once more just before the renames: what stands at each target must still be a
    // regular file (or nothing), so nothing that appeared since staging is replaced.
    for (const auto& file : staged_) regularFileAt(file.target, file.shownPath);
    for (auto& file : staged_) {
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
            rejectWithError("Cannot write", file.shownPath, errno);
        }
        // An empty path tells the destructor that nothing is left to unlink; the old name no
        // longer exists.
        file.temporary.clear();
        file.entry.reset();
    }
}

}  // namespace ovicraft::host
