#pragma once

#include <filesystem>

#include "bytes/io_exception.hpp"

#include "support/scoped_value.hpp"
#include "support/temp_host.hpp"
#include "vfs/file_system_with_input_files.hpp"
#include "vfs/unscoped_file_system.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::vfs {

inline bytes::Bytes text(std::string_view s) { return bytes::Bytes(s.begin(), s.end()); }

// A headless host over a temporary folder whose "proj" folder is granted, with the
// host-backed file system and an overlay above it, as the running program has them.
class VfsFixture : public ovicraft::testing::TempHost<> {
public:
    VfsFixture() {
        host.scope().allowDirectory(root.str() + "/proj", true);
        std::filesystem::create_directories(root.path() / "proj");
    }

    ovicraft::testing::ScopedValue<std::atomic<bool>> relativePathsAllowed{VfsSwitches::pathsMustBeAbsolute, false};
    std::shared_ptr<UnscopedFileSystem> disk = std::make_shared<UnscopedFileSystem>(host);
    FileSystemWithInputFiles overlay{disk};
};

}  // namespace ovicraft::vfs
