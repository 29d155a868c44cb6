#pragma once

#include <cstddef>
#include <string>

namespace ovicraft::host {

// The temporary files being staged beside outputs, known to the whole process so that a
// signal that ends it (SIGTERM, SIGHUP, SIGQUIT, a second Ctrl-C) can remove them first:
// a staged agent can be hundreds of MB. The storage is fixed and every operation is
// lock-free, so that a signal handler may read it at any moment.
inline constexpr std::size_t MAX_STAGED_FILES = 32;
inline constexpr std::size_t MAX_STAGED_PATH = 4096;

// Holds one temporary file's path while it lives. Made before the file is created, so that
// no moment exists in which the file is on disk and unknown; released once the file was
// renamed or removed. When every slot is taken (or the path is too long) the file is not
// known to the signals, and only the ordinary ways out remove it.
class StagedFileEntry {
public:
    explicit StagedFileEntry(const std::string& path);
    ~StagedFileEntry();
    StagedFileEntry(const StagedFileEntry&) = delete;
    StagedFileEntry& operator=(const StagedFileEntry&) = delete;

private:
    int slot_ = -1;
};

// Removes every staged file the registry holds. Async-signal-safe: it only reads the fixed
// storage and calls unlink().
void removeStagedFiles() noexcept;

// Handlers for SIGTERM, SIGHUP and SIGQUIT (and SIGINT, where its action is the default)
// that remove the staged files and then end the process by the same signal with its
// default action, so that its exit status stays the signal's. Signals the process
// ignores stay ignored.
void removeStagedFilesOnFatalSignals();

// What such a handler does, for a handler of one's own that first does something else
// (the command line's Ctrl-C watch): removes the staged files, restores the signal's default
// action and raises it again. Async-signal-safe.
void removeStagedFilesAndDieOf(int number) noexcept;

}  // namespace ovicraft::host
