#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "compile/compile_data.hpp"
#include "creatures/breed_key.hpp"
#include "genome/breed_slot.hpp"
#include "vfs/file_system.hpp"

namespace ovicraft::state {

// A listed path that is left out, and why ("a folder", "a link that leads nowhere", ...).
struct SkippedFile {
    std::string path;
    std::string reason;
    bool operator==(const SkippedFile&) const = default;
};

struct FileScan {
    std::vector<std::string> files;
    std::vector<SkippedFile> skipped;
};

// Every regular file (or link to one) under the project folder with the extension "c16"
// (any case), in listing order; what carries the extension but cannot be a sprite (a
// folder, a FIFO, a link that leads nowhere, a name with nothing before ".c16" or with a
// backslash in it) and the folder links not followed out of the project are skipped.
FileScan scanSpriteFiles(vfs::FileSystem& fs, const std::string& projectRoot, const std::stop_token& stop = {},
                         bool followLinksOut = false);
// The files of scanSpriteFiles.
std::vector<std::string> getSpriteFilesInRoot(vfs::FileSystem& fs, const std::string& projectRoot,
                                              const std::stop_token& stop = {});
// Where the sprite scan starts: the project folder itself.
std::string getSpriteFolder(vfs::FileSystem& fs, const std::string& projectFolder);
// The project's "Body Data" folder when it is one, else the project folder.
std::string getAttFolder(vfs::FileSystem& fs, const std::string& projectFolder);
// The ATT files of the slot below getAttFolder, and what was skipped as scanSpriteFiles
// skips it; empty without a slot. The walk never leaves the project folder.
FileScan scanAttFiles(vfs::FileSystem& fs, const std::string& projectFolder,
                      const std::optional<genome::BreedSlot>& slot);
// The files of scanAttFiles.
std::vector<std::string> listAttFiles(vfs::FileSystem& fs, const std::string& projectFolder,
                                      const std::optional<genome::BreedSlot>& slot);

// The (genus, breed) pairs that the sprite files offer, in order of first appearance.
std::vector<genome::BreedSlot> availableSlots(const std::optional<std::vector<std::string>>& spriteFiles);

// The sprite paths that belong to the slot (any age and gender), and those that name no
// body part; every path without a slot. The statistics of a slot count only its own sprites:
// another breed's sprites in the same project would fill its rows.
std::vector<std::string> spriteFilesOfSlot(const std::vector<std::string>& spriteFiles,
                                           const std::optional<genome::BreedSlot>& slot);

// The upper-case part letters (A to N) of the names that are "{part}{key code}.att" or ".c16".
std::vector<char> getPartsInFilesForBreedKey(const creatures::BreedKey& breedKey,
                                             const std::vector<std::string>& fileNames);

// Per age and gender of the sprite files, the parts with sprites and ATT files; nothing when
// a sprite's name has nothing before its extension.
std::optional<std::vector<compile::AgeGenderStats>> computeStats(
    const std::vector<std::string>& spriteFiles, const std::optional<std::vector<std::string>>& attFiles);

}  // namespace ovicraft::state
