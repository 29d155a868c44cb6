#pragma once

#include "host/file_port.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::vfs {

// UnscopedFileSystem: it sets no scope of its own, because the host it runs on holds it
// (see docs/glossary.md).
// The file system on the host's file services; the host enforces the file-access
// scope. Paths beginning "resource:" are resolved in the host's resource folder. A path
// holding a NUL byte is refused by every operation (FileException) before it is used.
class UnscopedFileSystem final : public FileSystem {
public:
    explicit UnscopedFileSystem(host::FilePort& host) : host_(host) {}

    bool fileExists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    bytes::Bytes read(const std::string& path) override;
    FileHead readHead(const std::string& path, std::size_t maxBytes) override;
    bytes::ByteStreamReaderEx readAsStreamReader(const std::string& path) override;
    void write(const std::string& path, bytes::ByteSpan data, bool append = false) override;
    // The host checks the stop after staging the bytes, right before the rename.
    void writeUnlessStopped(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop) override;
    void writeStreamUnlessStopped(const std::string& path, const bytes::ByteProducer& produce,
                                  const std::stop_token& stop) override;
    void makeDirectory(const std::string& path, bool recursive = true) override;
    std::optional<std::vector<DirEntry>> getChildrenNonRecursive(const std::string& directory,
                                                              const std::stop_token& stop = {}) override;
    bool isVirtualFileSystem() const override { return false; }
    std::optional<std::string> canonicalPath(const std::string& path) override;
    std::string typeName() const override { return "UnscopedFileSystem"; }

private:
    // The path the host works on: "~/" expanded, resource paths resolved.
    std::string resolved(const std::string& path);
    bytes::Bytes readChecked(const std::string& path, const char* missing, const char* directory);
    template <typename Read>
    auto readExplained(const std::string& path, const char* missing, const char* directory, const Read& read);

    host::FilePort& host_;
};

// Expands a leading "~/"; no home folder is known to the application, so it fails.
std::string expandTildeIfNecessary(const std::string& path);

}  // namespace ovicraft::vfs
