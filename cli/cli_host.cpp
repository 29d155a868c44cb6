/*
 * Holds the two process-wide services, built on first use; the project holder's constructor needs
 * the host, so the host outlives it.
 */
#include "cli/cli_host.hpp"

#include <iostream>

namespace ovicraft::cli {

host::HeadlessHost& cliHost() {
    static host::HeadlessHost host(host::defaultHostFolders(), std::cerr);
    return host;
}

project::ProjectFileSystemHolder& cliProject() {
    static project::ProjectFileSystemHolder holder(cliHost());
    return holder;
}

}  // namespace ovicraft::cli
