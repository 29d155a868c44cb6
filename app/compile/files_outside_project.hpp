#pragma once

#include <string>
#include <vector>

#include "vfs/file_system.hpp"

namespace ovicraft::compile {

// A project file whose real location (links followed) lies outside the project folder.
struct FileOutsideProject {
    std::string path;      // as listed
    std::string realPath;  // where it leads

    bool operator==(const FileOutsideProject&) const = default;
};

// The files, in the given order, whose real location lies outside the real location of the
// project folder. A file whose location cannot be resolved (gone, not admitted) is not
// listed: nothing can be said of where it leads. A link to another file of the project is
// inside.
std::vector<FileOutsideProject> linksLeavingProject(vfs::FileSystem& fs, const std::string& projectFolder,
                                                    const std::vector<std::string>& files);

// The paths of linksLeavingProject.
std::vector<std::string> filesOutsideProject(vfs::FileSystem& fs, const std::string& projectFolder,
                                             const std::vector<std::string>& files);

}  // namespace ovicraft::compile
