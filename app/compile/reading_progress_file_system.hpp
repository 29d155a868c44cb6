/*
 * Wraps a file system so that a listener hears of files as they are read. Calls are forwarded to
 * the one beneath; read and readShared then go through readOne, which advances the count and
 * reports it. Heads, stream readers and text reads leave the count as it is. The count belongs to
 * the object, so a new compile needs a new wrapper to begin at zero.
 */
#pragma once

#include <cstddef>

#include "compile/compile_progress.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// The file system a PRAY compile reads its attachments through, reporting each whole read
// as the Attaching phase (done of `total`). Everything else is passed on unchanged.
class ReadingProgressFileSystem final : public vfs::FileSystem {
public:
    ReadingProgressFileSystem(vfs::FileSystem& beneath, std::size_t total, CompileProgressListener progress);

    bool fileExists(const std::string& path) override { return beneath_.fileExists(path); }
    bool isDirectory(const std::string& path) override { return beneath_.isDirectory(path); }
    bytes::Bytes read(const std::string& path) override;
    std::shared_ptr<const bytes::Bytes> readShared(const std::string& path) override;
    vfs::FileHead readHead(const std::string& path, std::size_t maxBytes) override {
        return beneath_.readHead(path, maxBytes);
    }
    bytes::ByteStreamReaderEx readAsStreamReader(const std::string& path) override {
        return beneath_.readAsStreamReader(path);
    }
    std::string readTextUTF8(const std::string& path) override { return beneath_.readTextUTF8(path); }
    std::string readTextWindowsCP1252(const std::string& path) override {
        return beneath_.readTextWindowsCP1252(path);
    }
    // Default arguments follow the static type, so a call through vfs::FileSystem takes that
    // class's default for `append`, not this one.
    void write(const std::string& path, bytes::ByteSpan data, bool append = false) override {
        beneath_.write(path, data, append);
    }
    void makeDirectory(const std::string& path, bool recursive = true) override {
        beneath_.makeDirectory(path, recursive);
    }
    std::optional<std::vector<vfs::DirEntry>> getChildrenNonRecursive(const std::string& directory,
                                                                      const std::stop_token& stop = {}) override {
        return beneath_.getChildrenNonRecursive(directory, stop);
    }
    bool isVirtualFileSystem() const override { return beneath_.isVirtualFileSystem(); }
    std::optional<std::string> canonicalPath(const std::string& path) override { return beneath_.canonicalPath(path); }
    std::string typeName() const override { return beneath_.typeName(); }

private:
    void readOne();

    // Held by reference: the wrapped file system must outlive this object.
    vfs::FileSystem& beneath_;
    std::size_t total_;
    // No lock guards it, so counted reads through one object must not overlap.
    std::size_t done_ = 0;
    CompileProgressListener progress_;
};

}  // namespace ovicraft::compile
