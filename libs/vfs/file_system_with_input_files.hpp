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

// How a read finds an in-memory file: by its exact key only (a file added with its own
// match-by-name flag is still found by name), or, for every file, by its file name alone
// without regard to case.
enum class NameMatching { ExactKey, FileNameOnly };

// What set() does by default with a file it replaces under the same key.
enum class OnReplace { Keep, Dispose };

// Files generated in memory (retargeted genomes, companions, glyph sprites), filed by
// bare name ahead of the file system beneath, which serves everything else. Safe for
// concurrent use.
class FileSystemWithInputFiles final : public FileSystem {
public:
    explicit FileSystemWithInputFiles(std::shared_ptr<FileSystem> beneath,
                                      NameMatching nameMatching = NameMatching::ExactKey,
                                      OnReplace onReplace = OnReplace::Keep);

    FileSystemWithInputFiles& set(const std::string& fileName, bool disposeExisting, std::shared_ptr<File> file);
    FileSystemWithInputFiles& set(const std::string& fileName, std::shared_ptr<File> file);
    FileSystemWithInputFiles& set(const std::string& fileName, bytes::Bytes bytes,
                                  std::optional<bool> matchByName = std::nullopt);

    bool fileExists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    bytes::Bytes read(const std::string& path) override;
    std::shared_ptr<const bytes::Bytes> readShared(const std::string& path) override;
    FileHead readHead(const std::string& path, std::size_t maxBytes) override;
    void write(const std::string& path, bytes::ByteSpan data, bool append = false) override;
    // Kept in memory only once the file beneath was written.
    void writeUnlessStopped(const std::string& path, bytes::ByteSpan data, const std::stop_token& stop) override;
    // A file written in pieces to disk is listed like any written file, but its reads go to
    // the disk: no copy of it is kept in memory.
    void writeStreamUnlessStopped(const std::string& path, const bytes::ByteProducer& produce,
                                  const std::stop_token& stop) override;
    void makeDirectory(const std::string& path, bool recursive = true) override;
    // The in-memory files directly in the directory, then what the file system beneath
    // lists. A directory that holds only generated files is listed by its own listing (its
    // files), but not as a child of its parent unless that parent holds it on disk; a disk
    // entry with generated files below it is marked a directory, as isDirectory answers.
    std::optional<std::vector<DirEntry>> getChildrenNonRecursive(const std::string& directory,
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
