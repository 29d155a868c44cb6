#pragma once

#include <memory>
#include <string>

#include "bytes/bytes.hpp"
#include "pray/attachment_source.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// File access relative to a root folder, over another file system. Relative paths are
// joined to the root; absolute paths are used as they are. With `subFoldersOnly`, a
// path that leads outside the root is refused with an IOException.
class RelativeFileSystem {
public:
    RelativeFileSystem(vfs::FileSystem& fileSystem, std::string rootPath, bool subFoldersOnly = true);

    bytes::Bytes read(const std::string& relativePath);
    // The content without a copy where the file system holds it in memory.
    std::shared_ptr<const bytes::Bytes> readShared(const std::string& relativePath);
    // The content decoded as Windows-1252 text.
    std::string readAsText(const std::string& relativePath);
    void write(const std::string& relativePath, bytes::ByteSpan data);
    bool fileExists(const std::string& relativePath);
    void makeDirectory(const std::string& relativePath, bool recursive = true);
    // Exists and is not a directory.
    bool isFile(const std::string& relativePath);
    bool isDirectory(const std::string& relativePath);

    // The path the file system beneath is asked about.
    std::string resolve(const std::string& relativePath) const;

    // The PRAY writer's and validator's view: attachments named relative to the root.
    // The source refers to this object, which must outlive it.
    pray::AttachmentSource attachments();

    const std::string& rootPath() const { return rootPath_; }
    bool subFoldersOnly() const { return subFoldersOnly_; }

private:
    void checkInsideRoot(const std::string& path) const;

    vfs::FileSystem& fileSystem_;
    std::string rootPath_;
    bool subFoldersOnly_;
};

}  // namespace ovicraft::compile
