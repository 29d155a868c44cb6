#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "host/dir_entry.hpp"
#include "host/file_head.hpp"
#include "host/host_rejection.hpp"

namespace ovicraft::host {

// The file services the host grants the application core (the file systems and the settings
// go through it). Every file service is checked against the host's file-access scope; a call
// outside it is rejected with a HostRejection naming the path. Services may be called from
// worker threads.
class FilePort {
public:
    virtual ~FilePort() = default;

    // Paths holding a NUL byte are refused by every file service.
    // The whole content of a regular file; anything else (FIFO, socket, device, directory)
    // is refused without waiting on it.
    virtual bytes::Bytes readBytes(const std::string& path) = 0;
    // At most `maxBytes` from the start of the file, and the file's whole size, under the same
    // refusals; a file too large for readBytes still has its head read. By default the whole
    // file is read and cut.
    virtual FileHead readHead(const std::string& path, std::size_t maxBytes);
    // Creates or replaces the file with exactly these bytes, atomically. A link is written
    // through to its file; a target that is not a regular file is refused and left as it is.
    // A stop requested before the new file takes the old one's place (the bytes all written
    // beside it) leaves the old one as it was and ends in CancelledException.
    virtual void writeBytes(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop = {}) = 0;
    // The same, for content made as it is written: `produce` hands it to the sink in pieces,
    // so that it is never held whole. A failure of `produce` leaves the old file as it was.
    // By default the pieces are gathered and written with writeBytes.
    virtual void writeStreamed(const std::string& path, const bytes::ByteProducer& produce,
                               const std::stop_token& stop = {});
    virtual std::string readText(const std::string& configRelativeName) = 0;
    virtual void writeText(const std::string& configRelativeName, const std::string& text) = 0;
    virtual bool exists(const std::string& path, bool relativeToConfig = false) = 0;
    virtual void createDirectory(const std::string& path, bool recursive = true) = 0;
    // The entries (not recursive), each with its absolute path.
    virtual std::vector<DirEntry> listDirectory(const std::string& directory) = 0;
    // Where the path really is, links resolved: lets a directory walk recognise a folder
    // it is already inside. Rejected when the path cannot be resolved.
    virtual std::string realPath(const std::string& path) = 0;

    virtual std::string appConfigDirectory() = 0;
    virtual std::string resolveResource(const std::string& relativePath) = 0;

    // Whether the path names a folder (links followed); false for anything else or when it
    // cannot be looked at, which is told on the host's diagnostics.
    virtual bool isDirectory(const std::string& path) = 0;
    // Grants the genome's notes file beside it (PATH, or PATH.gno when it does not end so) to
    // the file-access scope; false, told on the diagnostics, when the scope refuses.
    virtual bool addGno(const std::string& path) = 0;
};

inline FileHead FilePort::readHead(const std::string& path, std::size_t maxBytes) {
    FileHead head{readBytes(path), 0};
    head.size = head.bytes.size();
    if (head.bytes.size() > maxBytes) head.bytes.resize(maxBytes);
    return head;
}

inline void FilePort::writeStreamed(const std::string& path, const bytes::ByteProducer& produce,
                                    const std::stop_token& stop) {
    writeBytes(path, bytes::gathered(produce), stop);
}

}  // namespace ovicraft::host
