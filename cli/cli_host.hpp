#pragma once

#include "host/headless_host.hpp"
#include "project/project_file_system_holder.hpp"

namespace ovicraft::cli {

// The command line's host: the headless host on the real file system, with diagnostics on
// standard error so that standard output carries only results. Files named on the command
// line are granted to its scope as a chooser would grant them.
host::HeadlessHost& cliHost();

// The project file system over the command line's host.
project::ProjectFileSystemHolder& cliProject();

}  // namespace ovicraft::cli
