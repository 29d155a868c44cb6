#pragma once

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "host/staged_file_registry.hpp"

namespace ovicraft::host {

// One file of a set of outputs.
struct OutputFile {
    std::string path;
    bytes::ByteSpan data;
};

// Writes a set of files all together or not at all. stage() checks a target and writes
// its bytes to a temporary file beside it; commit() renames every staged file over its
// target. Nothing at any target changes before commit(), and every temporary file that
// was not committed is removed when the object goes, so a failure anywhere while staging
// leaves every target as it was. (A rename failing inside commit(), once all bytes are
// safely beside their targets, is not undone; renames within one folder do not fail in
// practice.)
//
// What stands at a target is never destroyed: a symbolic link is written through to the
// file it points at (the link stays a link); anything but a regular file (a FIFO, a
// device, a socket, a directory) is refused and left untouched. A replaced file keeps its
// permission bits; a new file gets 0666 less the process umask. The umask is neither read
// nor changed for that: the temporary file is created with mode 0666 and the system
// applies the umask (or the folder's default ACL) as it does to every new file.
//
// Two outputs that are one file (after normalisation and links) are refused.
//
// Each temporary file is known to the process's signal handlers while it exists (see
// StagedFileEntry), so a signal that ends the program removes it too.
class StagedOutputs {
public:
    StagedOutputs() = default;
    ~StagedOutputs();
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;

    // `path` is absolute; messages name the file as `shownPath`. Fails with HostRejection.
    void stage(const std::string& path, const std::string& shownPath, bytes::ByteSpan data);
    // The same for content made as it is written: `produce` hands it over in pieces. A
    // failure of `produce` propagates; the temporary file goes with this object.
    void stageStreamed(const std::string& path, const std::string& shownPath, const bytes::ByteProducer& produce);
    // A stop requested by now, with every byte staged, is the last moment a cancel can keep
    // every target as it was: commit() then renames nothing and throws CancelledException.
    void commit(const std::stop_token& stop = {});

private:
    struct Staged {
        std::string target;     // the real file: folder resolved, last component no link
        std::string temporary;  // beside it
        std::string shownPath;
        bool existed = false;
        std::unique_ptr<StagedFileEntry> entry;  // the temporary file, for the signal handlers
    };

    std::vector<Staged> staged_;
};

// The file a write to `path` lands on: links at the last component followed, the folder
// resolved. Fails with HostRejection naming `shownPath` when the folder is missing or the
// links loop.
std::string writeTargetOf(const std::string& path, const std::string& shownPath);

}  // namespace ovicraft::host
