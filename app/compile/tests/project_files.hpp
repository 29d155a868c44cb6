#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"
#include "support/temp_host.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"

namespace ovicraft::compile::testing {

// The files a compile reads, as the program has them: project files on disk through the
// headless host, generated files in the in-memory overlay above it.
class ProjectFiles : public ovicraft::testing::TempHost<> {
public:
    ProjectFiles() { host.scope().allowDirectory(root.str(), true); }

    // Writes a project file and answers its absolute path.
    std::string onDisk(std::string_view relative, const bytes::Bytes& content) const {
        return root.write(relative, content).string();
    }
    // Files a generated file under its bare name.
    void inMemory(const std::string& name, bytes::Bytes content) { overlay.set(name, std::move(content)); }

    std::shared_ptr<vfs::UnscopedFileSystem> disk = std::make_shared<vfs::UnscopedFileSystem>(host);
    vfs::FileSystemWithInputFiles overlay{disk};
};

}  // namespace ovicraft::compile::testing
