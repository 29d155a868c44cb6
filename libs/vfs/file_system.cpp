/*
 * Builds the shared FileSystem operations on the few that an implementation has to supply, and
 * adds the directory walk. By default the other reads go through read(), and the writes that take
 * a stop token end in write(), so overriding one of those two changes what the rest do. walk()
 * checks the path and hands it to a Walk, which lives for that one call. The Walk carries the
 * bound, the visited set and the growing listing through a depth-first recursion, and
 * listAllFiles() filters the result.
 */
#include "vfs/file_system.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "bytes/io_exception.hpp"
#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "errors/cancellation.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"
#include "vfs/resource_path.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::vfs {

namespace {

namespace PathUtil = paths::PathUtil;

// "scheme:/rest" with a scheme of letters, digits and underscores.
bool isVirtualPath(std::string_view path) {
    const auto colon = path.find(":/");
    if (colon == std::string_view::npos || colon == 0) return false;
    return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

// "C:/" and "C:\\" with one or two separators count as roots, "C:" is too short, and "C:/a" has
// the right length but fails the separator check at the end.
bool isUnboundedRoot(std::string_view path) {
    if (path == "/" || path == "\\") return true;
    // A bare drive root: a letter, a colon and one or two separators.
    if (path.size() < 3 || path.size() > 4 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') {
        return false;
    }
    return std::all_of(path.begin() + 2, path.end(), [](char c) { return c == '/' || c == '\\'; });
}

class Walk {
public:
    Walk(FileSystem& fs, const FileSystem::WalkOptions& options, const std::stop_token& stop)
        : fs_(fs), options_(options), stop_(stop) {}

    FileSystem::Listing run(const std::string& root) {
        const auto id = realLocation(root);
        // Without `within` the bound is the root's own real location, so the root passes the check
        // below. With it, the root may itself lead outside, and the listing then holds no entries.
        bound_ = options_.within ? realLocation(*options_.within) : id;
        if (!isInside(id)) {
            listing_.linksNotFollowed.push_back(root);
            return std::move(listing_);
        }
        // The root is marked before the descent, so a link back to it is listed but not entered a
        // second time.
        visited_.insert(id);
        visit(root, id);
        return std::move(listing_);
    }

private:
    std::string realLocation(const std::string& path) {
        return fs_.canonicalPath(path).value_or(path);
    }

    bool isInside(const std::string& id) const { return options_.followLinksOut || paths::isSameOrBelow(id, bound_); }

    // Where a child directory really is: below its parent's real location unless it is
    // (or may be) a link, which is resolved.
    std::string identity(const DirEntry& child, const std::string& parentId) {
        // Only a definite "not a link" takes the cheap way; an unknown answer is resolved like a
        // link. A plain child "/link/b" of a parent really at "/real/a" becomes "/real/a/b"
        // without a question to the file system.
        if (child.isSymlink == false) {
            return parentId + "/" + PathUtil::getLastPathComponent(child.path).value_or(child.path);
        }
        return fs_.canonicalPath(child.path).value_or(child.path);
    }

    void visit(const std::string& directory, const std::string& directoryId) {
        auto children = fs_.getChildrenNonRecursive(directory, stop_);
        // A directory that cannot be listed adds no children, but its own entry is still added by
        // the caller.
        if (!children) return;
        for (auto& child : *children) {
            throwIfCancelled(stop_);
            if (!PathUtil::isAbsolute(child.path) && !(fs_.isVirtualFileSystem() && isVirtualPath(child.path))) {
                child.path = PathUtil::combine({directory, child.path});
            }
            if (options_.recursive && (child.isDirectory ? *child.isDirectory : fs_.isDirectory(child.path))) {
                // A directory that lists itself keeps its known identity. Appending the last
                // component would turn "/a/b" into "/a/b/b", which looks unvisited, and the
                // descent would not end.
                const auto id = child.path == directory ? directoryId : identity(child, directoryId);
                if (!isInside(id)) {
                    listing_.linksNotFollowed.push_back(child.path);
                } else if (visited_.insert(id).second) {
                    visit(child.path, id);
                }
            }
            // Added after the recursion, so that contents precede their directory. The move has to
            // come last because the steps above, and the nested visit, still use child.path.
            listing_.entries.push_back(std::move(child));
        }
    }

    FileSystem& fs_;
    const FileSystem::WalkOptions& options_;
    const std::stop_token& stop_;
    std::string bound_;
    std::unordered_set<std::string> visited_;
    FileSystem::Listing listing_;
};

}  // namespace

std::shared_ptr<const bytes::Bytes> FileSystem::readShared(const std::string& path) {
    return std::make_shared<const bytes::Bytes>(read(path));
}

FileHead FileSystem::readHead(const std::string& path, std::size_t maxBytes) {
    FileHead head{read(path), 0};
    head.size = head.bytes.size();
    // The size is taken before the cut: a 10 byte file with maxBytes 4 gives 4 bytes and size 10.
    if (head.bytes.size() > maxBytes) head.bytes.resize(maxBytes);
    return head;
}

bytes::ByteStreamReaderEx FileSystem::readAsStreamReader(const std::string& path) {
    return bytes::ByteStreamReaderEx(read(path));
}

std::string FileSystem::readTextUTF8(const std::string& path) { return bytes::utf8Lossy(read(path)); }

void FileSystem::writeUnlessStopped(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop) {
    throwIfCancelled(stop);
    write(path, data);
}

void FileSystem::writeStreamUnlessStopped(const std::string& path, const bytes::ByteProducer& produce,
                                          const std::stop_token& stop) {
    writeUnlessStopped(path, bytes::gathered(produce), stop);
}

std::string FileSystem::readTextWindowsCP1252(const std::string& path) {
    return bytes::decodeToWindowsCP1252(read(path));
}

FileSystem::Listing FileSystem::walk(const std::string& path, const WalkOptions& options, const std::stop_token& stop) {
    if (VfsSwitches::pathsMustBeAbsolute) {
        if (text::isBlank(path)) throw IOException("Path cannot be blank");
        if (!PathUtil::isAbsolute(path) && !isResourcePath(path)) throw PathNotAbsoluteException(path);
        // Only a recursive walk of a real file system is refused at a root; listing the root's
        // direct children is allowed.
        if (!isVirtualFileSystem() && options.recursive && isUnboundedRoot(path)) {
            throw IOException("Cannot search for file(s) in unbounded file system root directory");
        }
    }
    return Walk(*this, options, stop).run(path);
}

std::vector<std::string> FileSystem::listAllFiles(const std::string& path, bool recursive, const PathFilter& filter,
                                                  const std::stop_token& stop) {
    std::vector<std::string> paths;
    for (auto& entry : walk(path, WalkOptions{.recursive = recursive}, stop).entries) {
        // An empty filter accepts each entry. Directories are entries too, so they appear in the
        // result unless the filter drops them.
        if (!filter || filter(entry.path)) paths.push_back(std::move(entry.path));
    }
    return paths;
}

}  // namespace ovicraft::vfs
