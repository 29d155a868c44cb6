#include "vfs/file_system.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "bytes/io_exception.hpp"
#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "errors/cancellation.hpp"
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
    Walk(FileSystem& fs, bool recursive, const std::stop_token& stop) : fs_(fs), recursive_(recursive), stop_(stop) {}

    std::vector<std::string> run(const std::string& root) {
        const auto id = fs_.canonicalPath(root).value_or(root);
        ancestors_.insert(id);
        visit(root, id);
        return std::move(out_);
    }

private:
    // Where a child directory really is: below its parent's real location unless it is
    // (or may be) a link, which is resolved.
    std::string identity(const DirEntry& child, const std::string& parentId) {
        if (child.isSymlink == false) {
            return parentId + "/" + PathUtil::getLastPathComponent(child.path).value_or(child.path);
        }
        return fs_.canonicalPath(child.path).value_or(child.path);
    }

    void visit(const std::string& directory, const std::string& directoryId) {
        auto children = fs_.getChildrenNonRecursive(directory, stop_);
        if (!children) return;
        for (auto& child : *children) {
            throwIfCancelled(stop_);
            if (!PathUtil::isAbsolute(child.path) && !(fs_.isVirtualFileSystem() && isVirtualPath(child.path))) {
                child.path = PathUtil::combine({directory, child.path});
            }
            if (recursive_ && (child.isDirectory ? *child.isDirectory : fs_.isDirectory(child.path))) {
                // A folder that lists itself, or a link back up the tree, is not entered again.
                const auto id = child.path == directory ? directoryId : identity(child, directoryId);
                if (ancestors_.insert(id).second) {
                    visit(child.path, id);
                    ancestors_.erase(id);
                }
            }
            out_.push_back(std::move(child.path));
        }
    }

    FileSystem& fs_;
    bool recursive_;
    const std::stop_token& stop_;
    std::set<std::string> ancestors_;
    std::vector<std::string> out_;
};

}  // namespace

std::shared_ptr<const bytes::Bytes> FileSystem::readShared(const std::string& path) {
    return std::make_shared<const bytes::Bytes>(read(path));
}

bytes::ByteStreamReaderEx FileSystem::readAsStreamReader(const std::string& path) {
    return bytes::ByteStreamReaderEx(read(path));
}

std::string FileSystem::readTextUTF8(const std::string& path) { return bytes::utf8Lossy(read(path)); }

void FileSystem::writeUnlessStopped(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop) {
    throwIfCancelled(stop);
    write(path, data);
}

std::string FileSystem::readTextWindowsCP1252(const std::string& path) {
    return bytes::decodeToWindowsCP1252(read(path));
}

std::vector<std::string> FileSystem::listAllFiles(const std::string& path, bool recursive, const PathFilter& filter,
                                                  const std::stop_token& stop) {
    if (VfsSwitches::pathsMustBeAbsolute) {
        if (text::isBlank(path)) throw IOException("Path cannot be blank");
        if (!PathUtil::isAbsolute(path) && !isResourcePath(path)) throw PathNotAbsoluteException(path);
        if (!isVirtualFileSystem() && recursive && isUnboundedRoot(path)) {
            throw IOException("Cannot search for file(s) in unbounded file system root directory");
        }
    }
    auto entries = Walk(*this, recursive, stop).run(path);
    if (filter) std::erase_if(entries, [&](const std::string& entry) { return !filter(entry); });
    return entries;
}

}  // namespace ovicraft::vfs
