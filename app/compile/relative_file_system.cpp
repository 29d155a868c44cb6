#include "compile/relative_file_system.hpp"

#include <algorithm>

#include "bytes/io_exception.hpp"
#include "bytes/windows_1252.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::compile {

namespace {

// Inside the root means inside it once "." and ".." are resolved, with either separator,
// without regard to case. An empty root stands for the top of absolute paths.
bool liesInside(std::string path, std::string root) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::replace(root.begin(), root.end(), '\\', '/');
    const auto normal = text::toLowerAscii(paths::lexicallyNormal(path));
    if (text::isBlank(root)) return normal.starts_with('/');
    return paths::isSameOrBelow(normal, text::toLowerAscii(paths::lexicallyNormal(root)));
}

}  // namespace

RelativeFileSystem::RelativeFileSystem(vfs::FileSystem& fileSystem, std::string rootPath, bool subFoldersOnly)
    : fileSystem_(fileSystem), rootPath_(std::move(rootPath)), subFoldersOnly_(subFoldersOnly) {}

std::string RelativeFileSystem::resolve(const std::string& relativePath) const {
    const auto path = paths::PathUtil::isAbsolute(relativePath)
                          ? relativePath
                          : paths::PathUtil::combine({std::string_view(rootPath_), std::string_view(relativePath)});
    if (subFoldersOnly_) checkInsideRoot(path);
    return path;
}

// Relative paths are checked too: "../x" joined to the root leads out of it as surely
// as an absolute path does. A path to be expanded from "~" is never inside a root.
void RelativeFileSystem::checkInsideRoot(const std::string& path) const {
    if (path.starts_with('~') || !liesInside(path, rootPath_)) {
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
    return fileSystem_.fileExists(path) && !fileSystem_.isDirectory(path);
}

bool RelativeFileSystem::isDirectory(const std::string& relativePath) {
    return fileSystem_.isDirectory(resolve(relativePath));
}

pray::AttachmentSource RelativeFileSystem::attachments() {
    return {.exists = [this](const std::string& name) { return fileExists(name); },
            .read = [this](const std::string& name) { return readShared(name); }};
}

}  // namespace ovicraft::compile
