#pragma once

#include <filesystem>
#include <sstream>

#include "bytes/io_exception.hpp"

#include "host/headless_host.hpp"
#include "support/temp_dir.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::vfs {

inline bytes::Bytes text(std::string_view s) { return bytes::Bytes(s.begin(), s.end()); }

// A headless host over a temporary folder whose "proj" folder is granted, with the
// host-backed file system and an overlay above it, as the running program has them.
class VfsFixture {
public:
    VfsFixture() {
        VfsSwitches::pathsMustBeAbsolute = false;
        host.scope().allowDirectory(root.str() + "/proj", true);
        std::filesystem::create_directories(root.path() / "proj");
    }
    ~VfsFixture() { VfsSwitches::pathsMustBeAbsolute = true; }

    std::string path(std::string_view relative) const { return root.str() + "/" + std::string(relative); }

    ovicraft::testing::TempDir root;
    std::ostringstream diagnostics;
    host::HeadlessHost host{host::HostFolders{root.str() + "/config", root.str() + "/resources", root.str() + "/logs"},
                            diagnostics};
    std::shared_ptr<UnscopedFileSystem> disk = std::make_shared<UnscopedFileSystem>(host);
    FileSystemWithInputFiles overlay{disk};
};

}  // namespace ovicraft::vfs
