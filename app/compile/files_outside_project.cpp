/*
 * Finds project files whose links lead out of the project folder by comparing resolved locations.
 * One function reports each file with its destination, and the other reduces that result to the
 * listed paths.
 */
#include "compile/files_outside_project.hpp"

#include "paths/normalised_path.hpp"

namespace ovicraft::compile {

std::vector<FileOutsideProject> linksLeavingProject(vfs::FileSystem& fs, const std::string& projectFolder,
                                                    const std::vector<std::string>& files) {
    // A project folder reached through a link is still the project: compare real locations.
    const auto folder = fs.canonicalPath(projectFolder).value_or(paths::normalisedAbsolutePath(projectFolder));
    std::vector<FileOutsideProject> outside;
    for (const auto& file : files) {
        const auto real = fs.canonicalPath(file);
        // The resolved path is only for the comparison and the report; the entry keeps the path as
        // it was listed.
        if (real && !paths::isSameOrBelow(*real, folder)) outside.push_back({file, *real});
    }
    return outside;
}

std::vector<std::string> filesOutsideProject(vfs::FileSystem& fs, const std::string& projectFolder,
                                             const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    // The returned vector lives until the loop ends, so its paths can be moved out.
    for (auto& file : linksLeavingProject(fs, projectFolder, files)) paths.push_back(std::move(file.path));
    return paths;
}

}  // namespace ovicraft::compile
