/*
 * Passes file operations on to another file system after turning the given path into one under the
 * root. Every operation goes through resolve(), which joins relative paths to the root, leaves
 * absolute ones alone and, when only subfolders are allowed, throws for a path outside the root
 * before the file system is asked. The check compares cleaned-up copies of the paths; the path
 * used for access stays as it was spelled.
 */
#include "pray/relative_file_system.hpp"

#include <vector>

#include "bytes/io_exception.hpp"
#include "bytes/windows_1252.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::pray {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The path with "." and ".." resolved, "/" as the only separator and in lower case, for
// telling whether one path lies inside another. A ".." above the top is kept, so such a
// path never passes for one below a root.
std::string comparable(std::string_view path) {
    const bool absolute = !path.empty() && isSeparator(path.front());
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    // The `<=` lets an empty path or one ending in a separator give a last, empty piece, which is
    // then skipped. After the last piece, start is one past the size and the loop ends.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        const auto piece = path.substr(start, end - start);
        if (piece == "..") {
            // A ".." removes the folder before it, but never another "..". So "root/a/../../x"
            // becomes "x", while "../../x" keeps both of its "..".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else {
                kept.push_back(piece);
            }
        } else if (!piece.empty() && piece != ".") {
            kept.push_back(piece);
        }
        start = end + 1;
    }
    // The leading separator gave only an empty piece, so it is put back here; otherwise "/a" and
    // "a" would compare equal.
    std::string out = absolute ? "/" : "";
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (k > 0) out += '/';
        out += kept[k];
    }
    return text::toLowerAscii(out);
}

bool liesInside(const std::string& path, const std::string& root) {
    // The root counts as inside itself, so it can be listed or tested as a folder.
    if (path == root) return true;
    // The separator at the end keeps a sibling with a longer name out: "/data2/x" starts with
    // "/data" but not with "/data/". A root of "/" already ends in one and gets no second.
    const auto prefix = root.ends_with('/') ? root : root + "/";
    return path.starts_with(prefix);
}

}  // namespace

// Keeps a reference to the file system, which therefore has to outlive this object.
RelativeFileSystem::RelativeFileSystem(vfs::FileSystem& fileSystem, std::string rootPath, bool subFoldersOnly)
    : fileSystem_(fileSystem), rootPath_(std::move(rootPath)), subFoldersOnly_(subFoldersOnly) {}

std::string RelativeFileSystem::resolve(const std::string& relativePath) const {
    const auto path = paths::PathUtil::isAbsolute(relativePath)
                          ? relativePath
                          : paths::PathUtil::combine({std::string_view(rootPath_), std::string_view(relativePath)});
    // Done after joining, so that relative and absolute paths meet the same test.
    if (subFoldersOnly_) checkInsideRoot(path);
    return path;
}

// Relative paths are checked too: "../x" joined to the root leads out of it as surely
// as an absolute path does.
void RelativeFileSystem::checkInsideRoot(const std::string& path) const {
    // Both sides go through comparable(), so a root written with backslashes or capitals still
    // matches paths spelled another way.
    if (!liesInside(comparable(path), comparable(rootPath_))) {
        throw IOException("Cannot access PRAY files outside root path: " + rootPath_);
    }
}

bytes::Bytes RelativeFileSystem::read(const std::string& relativePath) {
    return fileSystem_.read(resolve(relativePath));
}

std::shared_ptr<const bytes::Bytes> RelativeFileSystem::readShared(const std::string& relativePath) {
    return fileSystem_.readShared(resolve(relativePath));
}

std::string RelativeFileSystem::readAsText(const std::string& relativePath) {
    // Goes through read(), and so through the same root check.
    return bytes::decodeToWindowsCP1252(read(relativePath));
}

void RelativeFileSystem::write(const std::string& relativePath, bytes::ByteSpan data) {
    fileSystem_.write(resolve(relativePath), data);
}

bool RelativeFileSystem::fileExists(const std::string& relativePath) {
    return fileSystem_.fileExists(resolve(relativePath));
}

void RelativeFileSystem::makeDirectory(const std::string& relativePath, bool recursive) {
    fileSystem_.makeDirectory(resolve(relativePath), recursive);
}

bool RelativeFileSystem::isFile(const std::string& relativePath) {
    const auto path = resolve(relativePath);
    // Resolved once for both questions. The second test keeps folders out even where the file
    // system counts them as existing files.
    return fileSystem_.fileExists(path) && !fileSystem_.isDirectory(path);
}

bool RelativeFileSystem::isDirectory(const std::string& relativePath) {
    return fileSystem_.isDirectory(resolve(relativePath));
}

}  // namespace ovicraft::pray
