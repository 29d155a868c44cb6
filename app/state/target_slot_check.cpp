/*
 * Stops a compile into another breed slot when the project already holds files of that slot. The
 * refusal first compares the genus, then gathers the target's sprites from the list in the compile
 * data and its ATT files from a walk of the project folder, and throws with the paths found when
 * there is at least one.
 */
#include "state/target_slot_check.hpp"

#include "compile/make_pray_file.hpp"
#include "state/project_scan.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::state {

namespace {

std::string shownBelow(const std::string& projectFolder, const std::string& path) {
    auto folder = projectFolder;
    // The added slash keeps folder /p from matching /pets/a.att; with folder /p, the path
    // /p/b/a.att is shown as b/a.att.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return text::escapeNameForTerminal(!folder.empty() && path.starts_with(folder) ? path.substr(folder.size()) : path);
}

}  // namespace

std::vector<std::string> slotFilesInProject(vfs::FileSystem& fs, const std::string& projectFolder,
                                            const std::vector<std::string>& spriteFiles,
                                            const genome::BreedSlot& slot) {
    auto files = compile::filesOfSlot(spriteFiles, slot);
    const auto atts = listAttFiles(fs, projectFolder, slot);
    files.insert(files.end(), atts.begin(), atts.end());
    return files;
}

void refuseOccupiedTargetSlot(vfs::FileSystem& fs, const compile::CompileData& data) {
    if (!data.isReslotted()) return;
    const auto target = data.targetSlot();
    // Compared before the files are gathered, so a target of another genus is refused without a
    // walk of the project folder.
    if (target.genus != data.breedSlot.genus) {
        throw compile::MakePrayFileException(
            "Cannot compile into breed slot " +
            text::escapeNameForTerminal(std::to_string(target.genus) + target.breed) +
            ": a breed moves to another letter of its own genus, its files' part, genus, gender and age kept; choose a "
            "slot " +
            std::to_string(data.breedSlot.genus) + "a to " + std::to_string(data.breedSlot.genus) + "z");
    }
    const auto taken = slotFilesInProject(fs, data.projectFolder, data.spriteFiles, target);
    if (taken.empty()) return;
    std::string names;
    // The separator depends on names still being empty, so the first path gets no comma before it.
    for (const auto& path : taken) names += (names.empty() ? "" : ", ") + shownBelow(data.projectFolder, path);
    const auto slot = text::escapeNameForTerminal(std::to_string(target.genus) + target.breed);
    throw compile::MakePrayFileException("Cannot compile into breed slot " + slot +
                                         ": the project has files of that slot already (" + names +
                                         "); two breeds in one slot would overwrite each other's files");
}

}  // namespace ovicraft::state
