/*
 * Implements the file system interface on top of the host, translating paths on the way in and
 * failures on the way out. Each operation first refuses NUL bytes; reads, existence checks and
 * listings then map resource paths to real ones before the host is called. Existence and directory
 * checks double as the explanation step: when a read fails, they decide whether it is reported as
 * a missing file, a directory or the host's own error. Cancellation passes through reads and
 * listings unchanged.
 */
#include "vfs/unscoped_file_system.hpp"

#include <algorithm>

#include "bytes/io_exception.hpp"
#include "errors/cancellation.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "vfs/resource_path.hpp"

namespace ovicraft::vfs {

namespace {

using log::Log;
namespace PathUtil = paths::PathUtil;

// Where a drive designation ("C:/", "d:\") starts inside a path, when it does not start it.
std::optional<std::size_t> misplacedDrive(std::string_view path) {
    // k is the position of the drive letter and starts at 1, since a drive at the very start is in
    // its right place. For "/home/C:/x" the result is 6. Writing the bound as k + 2 < size avoids
    // a subtraction that would wrap around for very short paths.
    for (std::size_t k = 1; k + 2 < path.size(); ++k) {
        if (path[k + 1] == ':' && (path[k + 2] == '/' || path[k + 2] == '\\')) return k;
    }
    return std::nullopt;
}

// The path of a listed entry. A backslash inside a name (a file unpacked from a Windows
// archive as "junk\\a04a.c16") is kept as it is: read as a separator it would name another
// file, so the name stays recognisable and is refused where it is used.
std::string childPath(const std::string& directory, const std::string& listed) {
    const auto slash = listed.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Only the part after the last '/' is searched, because a backslash further up belongs to the
    // folder and may be turned into a slash.
    if (listed.find('\\', nameStart) != std::string::npos) {
        // The folder is the given directory for a bare name, the listed folder for an absolute
        // path, and the two combined for a relative one.
        auto folder = slash == std::string::npos ? directory
                      : PathUtil::isAbsolute(listed) ? listed.substr(0, slash)
                                                     : PathUtil::combine({directory, listed.substr(0, slash)});
        // Only the folder goes through combine and the replacement. The name is attached
        // afterwards, so "/p" and "junk\a.c16" give "/p/junk\a.c16" with the backslash intact.
        folder = PathUtil::combine({folder});
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // A folder that already ends in a slash, such as the root, must not get a second one.
        return (folder.ends_with('/') ? folder : folder + "/") + listed.substr(nameStart);
    }
    auto child = PathUtil::isAbsolute(listed) ? PathUtil::combine({listed}) : PathUtil::combine({directory, listed});
    std::replace(child.begin(), child.end(), '\\', '/');
    return child;
}

}  // namespace

// Only a leading "~/" is refused; a tilde anywhere else is an ordinary character and the path is
// returned unchanged.
std::string expandTildeIfNecessary(const std::string& path) {
    if (path.starts_with("~/")) throw Exception("Cannot expand tilde in path in browser");
    return path;
}

// A resource path is handed to the host without its scheme and comes back as a real path; other
// paths pass through as they are.
std::string UnscopedFileSystem::resolved(const std::string& path) {
    const auto expanded = expandTildeIfNecessary(path);
    if (const auto relative = resourceRelativePath(expanded)) return host_.resolveResource(*relative);
    return expanded;
}

bool UnscopedFileSystem::fileExists(const std::string& path) {
    refuseNulByte(path);
    // Done outside the try block on purpose: inside it, the tilde exception would be logged and
    // answered with false like any host failure.
    const auto expanded = expandTildeIfNecessary(path);
    try {
        return host_.exists(resolved(expanded));
    } catch (const std::exception& failure) {
        Log::e("Failed to check file exists: " + describeFailure(failure));
        return false;
    }
}

bool UnscopedFileSystem::isDirectory(const std::string& original) {
    refuseNulByte(original);
    if (isResourcePath(original)) return false;
    // A trailing separator settles the answer without asking the host, even when nothing exists
    // there. Callers that need a real directory must check fileExists first.
    if (original.ends_with('/') || original.ends_with('\\')) return true;
    auto path = expandTildeIfNecessary(original);
    if (const auto drive = misplacedDrive(path)) {
        // Everything before the drive is dropped, so "/home/C:/x" is looked up as "C:/x", and both
        // forms are logged.
        const auto fixed = path.substr(*drive);
        Log::e("File path is incorrectly concatenated; " + fixed + "; " + path);
        path = fixed;
    }
    try {
        return host_.isDirectory(path);
    } catch (const std::exception&) {
        try {
            // When the host cannot answer the directory question, the path is tried as an existing
            // one with a slash appended, the form that names a folder.
            return host_.exists(path + "/");
        } catch (const std::exception&) {
            return false;
        }
    }
}

// The read is tried first and a failure explained after: a path that does not exist or is a
// directory fails as the checks say, anything else as the host said. A file that reads is asked
// about once, not three times, which a compile pays for every file it attaches.
template <typename Read>
auto UnscopedFileSystem::readExplained(const std::string& path, const char* missing, const char* directory,
                                       const Read& read) {
    refuseNulByte(path);
    try {
        // The read gets the resolved path, while the messages below quote the path as the caller
        // gave it.
        return read(resolved(path));
    } catch (const CancelledException&) {
        // Without this, a cancelled read could be reported as a missing file or a directory.
        throw;
    } catch (const std::exception&) {
        // Existence is checked before the directory question because isDirectory says true for any
        // path ending in a separator; in the other order a missing "x/" would be called a
        // directory. Both texts are message beginnings that end with an open "<".
        if (!fileExists(path)) throw FileNotFoundException(path, std::string(missing) + path + "> does not exist");
        if (isDirectory(path)) throw NotAFileException(path, std::string(directory) + path + "> is a directory");
        // The two checks have finished handling any exceptions of their own, so this raises the
        // read's original failure again.
        throw;
    }
}

bytes::Bytes UnscopedFileSystem::readChecked(const std::string& path, const char* missing, const char* directory) {
    return readExplained(path, missing, directory, [this](const std::string& real) { return host_.readBytes(real); });
}

bytes::Bytes UnscopedFileSystem::read(const std::string& path) {
    return readChecked(path, "Cannot read bytes. File: <", "Cannot read bytes. File <");
}

FileHead UnscopedFileSystem::readHead(const std::string& path, std::size_t maxBytes) {
    return readExplained(path, "Cannot read bytes. File: <", "Cannot read bytes. File <",
                         [this, maxBytes](const std::string& real) { return host_.readHead(real, maxBytes); });
}

// The whole file is read before the reader is built, so failures show up here and not during later
// use of the reader.
bytes::ByteStreamReaderEx UnscopedFileSystem::readAsStreamReader(const std::string& path) {
    return bytes::ByteStreamReaderEx(
        readChecked(path, "Cannot open read stream. File <", "Cannot open read stream. File <"));
}

void UnscopedFileSystem::write(const std::string& path, bytes::ByteSpan data, bool append) {
    refuseNulByte(path);
    // Unlike reads, writes do not map resource paths to the resource folder.
    const auto target = expandTildeIfNecessary(path);
    const bool exists = fileExists(path);
    // The directory question is only put for a path that exists, as a trailing separator alone
    // would make the answer true.
    if (exists && isDirectory(path)) throw NotAFileException(path, "Write failed. File <" + path + "> is a directory");
    // Appending "cd" to a file holding "ab" writes "abcd" back in full. A file that does not exist
    // yet takes the plain write below.
    if (append && exists) {
        // The host has no append: read, extend, replace.
        auto content = host_.readBytes(target);
        content.insert(content.end(), data.begin(), data.end());
        host_.writeBytes(target, content);
        return;
    }
    host_.writeBytes(target, data);
}

void UnscopedFileSystem::writeUnlessStopped(const std::string& path, bytes::ByteSpan data,
                                            const std::stop_token& stop) {
    refuseNulByte(path);
    if (fileExists(path) && isDirectory(path)) {
        throw NotAFileException(path, "Write failed. File <" + path + "> is a directory");
    }
    // The token goes to the host, which takes care of stopping; no check is made here.
    host_.writeBytes(expandTildeIfNecessary(path), data, stop);
}

void UnscopedFileSystem::writeStreamUnlessStopped(const std::string& path, const bytes::ByteProducer& produce,
                                                  const std::stop_token& stop) {
    refuseNulByte(path);
    if (fileExists(path) && isDirectory(path)) {
        throw NotAFileException(path, "Write failed. File <" + path + "> is a directory");
    }
    // The producer is handed on uncalled, so the content is never collected in this class.
    host_.writeStreamed(expandTildeIfNecessary(path), produce, stop);
}

void UnscopedFileSystem::makeDirectory(const std::string& path, bool recursive) {
    refuseNulByte(path);
    host_.createDirectory(expandTildeIfNecessary(path), recursive);
}

std::optional<std::vector<DirEntry>> UnscopedFileSystem::getChildrenNonRecursive(const std::string& directory,
                                                                               const std::stop_token& stop) {
    refuseNulByte(directory);
    try {
        const auto entries = host_.listDirectory(resolved(directory));
        std::vector<DirEntry> children;
        children.reserve(entries.size());
        for (const auto& entry : entries) {
            // Checked for each entry, because the stop may have been requested while the host was
            // still answering.
            throwIfCancelled(stop);
            // Children are built from the directory as the caller named it, not from its resolved
            // form.
            children.push_back(DirEntry{childPath(directory, entry.path), entry.isDirectory, entry.isSymlink,
                                        entry.isRegularFile});
        }
        return children;
    } catch (const CancelledException&) {
        // Must come before the general handler, which would turn a cancelled listing into an
        // ordinary answer.
        throw;
    } catch (const std::exception&) {
        // A path that exists but cannot be listed is answered with itself, its kind left unknown.
        // A walk must therefore cope with a folder that appears as its own child.
        if (fileExists(directory)) return std::vector<DirEntry>{DirEntry{directory, std::nullopt, std::nullopt}};
        return std::nullopt;
    }
}

std::optional<std::string> UnscopedFileSystem::canonicalPath(const std::string& path) {
    refuseNulByte(path);
    try {
        // Resolved inside the try block, so a tilde path gives no value here, whereas a NUL byte
        // still throws.
        return host_.realPath(resolved(path));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace ovicraft::vfs
