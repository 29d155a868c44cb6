#include "state/project_read_file.hpp"

namespace ovicraft::state {

glyphs::ReadFile projectReadFile(std::shared_ptr<project::ProjectFileSystemHolder> projectFiles) {
    return [projectFiles = std::move(projectFiles)](const std::string& path) -> std::optional<bytes::Bytes> {
        if (!projectFiles) return std::nullopt;
        const auto fs = projectFiles->vfs();
        if (!fs) return std::nullopt;
        return fs->read(path);
    };
}

}  // namespace ovicraft::state
