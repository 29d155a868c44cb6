#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vfs/file.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::vfs {

// Files generated in memory (retargeted genomes, companions, glyph sprites), filed by
// bare name ahead of the file system beneath, which serves everything else. Safe for
// concurrent use.
class FileSystemWithInputFiles final : public FileSystem {
public:
    explicit FileSystemWithInputFiles(std::shared_ptr<FileSystem> beneath,
                                      std::optional<bool> matchFileNameOnly = std::nullopt,
                                      bool disposeExistingOnSet = false);

    FileSystemWithInputFiles& set(const std::string& fileName, bool disposeExisting, std::shared_ptr<File> file);
    FileSystemWithInputFiles& set(const std::string& fileName, std::shared_ptr<File> file);
    FileSystemWithInputFiles& set(const std::string& fileName, bytes::Bytes bytes,
                                  std::optional<bool> matchByName = std::nullopt);

    bool fileExists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    bytes::Bytes read(const std::string& path) override;
    std::shared_ptr<const bytes::Bytes> readShared(const std::string& path) override;
    void write(const std::string& path, bytes::ByteSpan data, bool append = false) override;
    void makeDirectory(const std::string& path, bool recursive = true) override;
    std::optional<std::vector<std::string>> getChildrenNonRecursive(const std::string& directory,
                                                                 const std::stop_token& stop = {}) override;
    std::optional<std::vector<ChildEntry>> listChildren(const std::string& directory,
                                                       const std::stop_token& stop = {}) override;
    bool isVirtualFileSystem() const override { return true; }
    std::optional<std::string> canonicalPath(const std::string& path) override;
    std::string typeName() const override { return "FileSystemWithInputFiles"; }

    // The distinct keys of every file held or written.
    std::vector<std::string> getVirtualFileList() const;
    const std::shared_ptr<FileSystem>& beneath() const { return beneath_; }

private:
    struct Entry {
        std::string key;
        std::optional<bool> matchByName;
        std::shared_ptr<File> file;
    };

    // An insertion-ordered map: a replaced entry keeps its place.
    template <class Value>
    struct OrderedMap {
        std::vector<Value> values;
        std::unordered_map<std::string, std::size_t> index;
        Value* find(const std::string& key);
        void put(Value value);
    };

    // The in-memory file for a path: by key, then by file name where names match.
    std::shared_ptr<File> lookup(const std::string& path);
    std::shared_ptr<const bytes::Bytes> readInMemory(const std::string& path);
    void store(const std::string& key, bool disposeExisting, std::shared_ptr<File> file,
               std::optional<bool> matchByName);
    bool mayAskBeneath(const std::string& path) const;
    // A path the memory files missed goes beneath only when it is absolute or a resource
    // path, or when relative paths are allowed.
    void refuseRelativeMiss(const std::string& path) const;
    std::vector<std::string> memoryChildren(const std::string& directory) const;
    bool holdsFilesBelow(const std::string& path) const;

    std::shared_ptr<FileSystem> beneath_;
    std::optional<bool> matchFileNameOnly_;
    bool disposeExistingOnSet_;
    mutable std::mutex mutex_;
    OrderedMap<Entry> files_;
    OrderedMap<Entry> written_;
};

}  // namespace ovicraft::vfs
