#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bytes/bytes.hpp"
#include "host/file_port.hpp"
#include "vfs/file.hpp"
#include "vfs/file_system_with_input_files.hpp"

namespace ovicraft::project {

// Holds the application's one project file system (generated in-memory files over the
// host-backed disk) and every file the program generated, so that generated files
// survive a change of project folder. Safe for concurrent use: a task that took the
// file system before a swap keeps using it to its end.
class ProjectFileSystemHolder {
public:
    explicit ProjectFileSystemHolder(host::FilePort& host);

    std::shared_ptr<vfs::FileSystemWithInputFiles> vfs() const;

    // A fresh file system holding every generated file. The folder itself is not kept:
    // paths stay absolute and reach the whole disk the scope allows.
    void setProjectRoot(const std::string& directory);

    // Records a generated file under its bare name, replacing (and disposing) an earlier one.
    void addFile(const std::string& filename, std::shared_ptr<vfs::File> file);
    void addFile(const std::string& filename, bytes::Bytes bytes);

    // Asks the host to admit a companion genome file for reading; false on any failure.
    bool addGnoSafe(const std::string& path);

private:
    std::shared_ptr<vfs::FileSystemWithInputFiles> freshFileSystem() const;

    host::FilePort& host_;
    mutable std::mutex mutex_;
    std::shared_ptr<vfs::FileSystemWithInputFiles> current_;
    std::vector<std::string> order_;
    std::unordered_map<std::string, std::shared_ptr<vfs::File>> files_;
};

}  // namespace ovicraft::project
