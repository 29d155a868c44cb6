#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "bytes/bytes.hpp"
#include "host/headless_host.hpp"
#include "support/temp_dir.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"

namespace ovicraft::compile::testing {

// The files a compile reads, as the program has them: project files on disk through the
// headless host, generated files in the in-memory overlay above it.
class ProjectFiles {
public:
    ProjectFiles() { host.scope().allowDirectory(root.str(), true); }

    // Writes a project file and answers its absolute path.
    std::string onDisk(std::string_view relative, const bytes::Bytes& content) const {
        return root.write(relative, content).string();
    }
    // Files a generated file under its bare name.
    void inMemory(const std::string& name, bytes::Bytes content) { overlay.set(name, std::move(content)); }

    ovicraft::testing::TempDir root;
    std::ostringstream diagnostics;
    host::HeadlessHost host{host::HostFolders{root.str() + "/config", root.str() + "/resources", root.str() + "/logs"},
                            diagnostics};
    std::shared_ptr<vfs::UnscopedFileSystem> disk = std::make_shared<vfs::UnscopedFileSystem>(host);
    vfs::FileSystemWithInputFiles overlay{disk};
};

}  // namespace ovicraft::compile::testing
