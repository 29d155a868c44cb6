#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/bytes.hpp"
#include "host/dir_entry.hpp"
#include "host/file_head.hpp"

namespace ovicraft::vfs {

using PathFilter = std::function<bool(const std::string& path)>;

// A directory entry with what its listing already told about it (the host's own record).
using DirEntry = host::DirEntry;
using FileHead = host::FileHead;

// The one way the application reaches files: the host-backed file system, the overlay
// of generated in-memory files above it, or a view relative to a folder. Paths are
// strings with "/" as separator. Calls block; tasks run them on worker threads.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // A file or directory exists at the path.
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;
    // The whole content; FileNotFoundException when missing, NotAFileException for a directory.
    virtual bytes::Bytes read(const std::string& path) = 0;
    // The same content without a copy where the file system holds it in memory.
    virtual std::shared_ptr<const bytes::Bytes> readShared(const std::string& path);
    // At most `maxBytes` from the start of the file and the whole file's size, so that a
    // format is judged from its header before a large file is taken in. By default the
    // whole file is read and cut.
    virtual FileHead readHead(const std::string& path, std::size_t maxBytes);
    virtual bytes::ByteStreamReaderEx readAsStreamReader(const std::string& path);
    virtual std::string readTextUTF8(const std::string& path);
    virtual std::string readTextWindowsCP1252(const std::string& path);
    // Creates or replaces (or appends to) a file; the parent folder must exist.
    virtual void write(const std::string& path, bytes::ByteSpan data, bool append = false) = 0;
    // Creates or replaces a file unless a stop is requested before the new file takes the
    // old one's place: then the old one stays as it was (CancelledException). A file system
    // that cannot wait that long checks once, before writing.
    virtual void writeUnlessStopped(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop);
    // The same for content made as it is written (see FilePort::writeStreamed). A file system
    // that cannot write in pieces gathers them and calls writeUnlessStopped.
    virtual void writeStreamUnlessStopped(const std::string& path, const bytes::ByteProducer& produce,
                                          const std::stop_token& stop);
    virtual void makeDirectory(const std::string& path, bool recursive = true) = 0;
    // The direct children of a directory, with what the listing knows of each (so that a
    // walk spares a question per entry); absent when it cannot be listed.
    virtual std::optional<std::vector<DirEntry>> getChildrenNonRecursive(const std::string& directory,
                                                                      const std::stop_token& stop = {}) = 0;
    virtual bool isVirtualFileSystem() const = 0;
    // Where a file or directory really is (links resolved), when the file system can tell.
    virtual std::optional<std::string> canonicalPath(const std::string& path) = 0;
    // The implementation's name, for log lines.
    virtual std::string typeName() const = 0;

    // The directory walk: each directory's contents come right before the directory, in
    // the order the directory lists them. Every real folder is entered once: a child whose
    // real location was walked already (a folder that lists itself, a link back up the
    // tree, two links to one folder) stays in the result as an entry but is not walked
    // again, so the walk ends and its size follows the folders, not the paths to them. A
    // folder link whose real location lies outside the real location of `within` (the
    // walked folder when absent) is listed but not entered unless `followLinksOut`.
    struct WalkOptions {
        bool recursive = true;
        bool followLinksOut = false;
        std::optional<std::string> within;
    };
    struct Listing {
        std::vector<DirEntry> entries;
        // The folder links (or the walked folder itself) left alone as leading outside.
        std::vector<std::string> linksNotFollowed;
    };
    Listing walk(const std::string& path, const WalkOptions& options, const std::stop_token& stop = {});

    // The paths of walk() that pass the filter.
    std::vector<std::string> listAllFiles(const std::string& path, bool recursive = true,
                                          const PathFilter& filter = {}, const std::stop_token& stop = {});
};

}  // namespace ovicraft::vfs
