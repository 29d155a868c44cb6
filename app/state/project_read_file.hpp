#pragma once

#include <memory>

#include "glyphs/read_file.hpp"
#include "project/project_file_system_holder.hpp"

namespace ovicraft::state {

// Reads a whole file through the holder's project file system of the moment (taken at each
// read, so a later change of project folder is followed); nothing without a holder or a file
// system.
glyphs::ReadFile projectReadFile(std::shared_ptr<project::ProjectFileSystemHolder> projectFiles);

}  // namespace ovicraft::state
