#include "state/project_read_file.hpp"

#include "errors/exception.hpp"
#include "sprites/c16_check.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

// A file that only claims to be a C16 (a huge sparse file, say) is judged from its head and
// refused before it is read whole.
void refuseUnfitC16(vfs::FileSystem& fs, const std::string& path) {
    if (!text::toLowerAscii(path).ends_with(".c16")) return;
    const auto head = fs.readHead(path, sprites::C16_HEAD_BYTES);
    const auto verdict = sprites::c16HeadProblem(head.bytes, head.size);
    if (verdict.problem) throw Exception(path + ": " + *verdict.problem);
}

}  // namespace

glyphs::ReadFile projectReadFile(std::shared_ptr<project::ProjectFileSystemHolder> projectFiles) {
    return [projectFiles = std::move(projectFiles)](const std::string& path) -> std::optional<bytes::Bytes> {
        if (!projectFiles) return std::nullopt;
        const auto fs = projectFiles->vfs();
        if (!fs) return std::nullopt;
        refuseUnfitC16(*fs, path);
        return fs->read(path);
    };
}

}  // namespace ovicraft::state
