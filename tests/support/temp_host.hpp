#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "host/headless_host.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::testing {

// The host folders of a test: "config", "resources" and "logs" below `root`.
inline host::HostFolders hostFoldersIn(const TempDir& root) {
    return host::HostFolders{root.str() + "/config", root.str() + "/resources", root.str() + "/logs"};
}

// A headless host (or a test's variant of it) over a fresh temporary folder, its native
// commands' diagnostics collected. Nothing below the folder is granted: a test grants
// what it means to reach, as a chooser would.
template <class Host = host::HeadlessHost>
struct TempHost {
    TempDir root;
    std::ostringstream diagnostics;
    Host host{hostFoldersIn(root), diagnostics};

    std::string path(std::string_view relative) const { return root.str() + "/" + std::string(relative); }
};

}  // namespace ovicraft::testing
