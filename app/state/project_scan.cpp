/*
 * Finds a project's sprite and ATT files and works out from their names which breed slots and body
 * parts they cover. Both scans walk a folder and pass the listing through one sorting step, which
 * splits it into files to attach and skipped entries with a reason; the plain list functions
 * return just the files of those scans. The slot, part and statistics functions work on lists of
 * paths or names alone and never touch the file system, so their results are only as fresh as the
 * lists given.
 */
#include "state/project_scan.hpp"

#include <algorithm>
#include <functional>

#include "errors/exception.hpp"
#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::state {

namespace {

constexpr std::string_view BODY_DATA_FOLDER = "Body Data";

// The text after the last "/" or "\"; runs of separators split like one.
std::string lastComponent(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::vector<std::string> lastComponents(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const auto& path : paths) names.push_back(lastComponent(path));
    return names;
}

bool isAttFileOfSlot(const std::string& path, const creatures::BreedKey& slotKey) {
    const auto name = paths::PathUtil::getLastPathComponent(path).value_or(path);
    if (!text::toLowerAscii(name).ends_with(".att")) return false;
    return compile::isPartOfSlot(name, slotKey);
}

// The name after the last "/": listings keep a backslash inside a name as it is.
std::string listedName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a listed entry whose name asks for it cannot be attached; nothing when it can.
std::optional<std::string> skipReason(vfs::FileSystem& fs, const vfs::DirEntry& entry, std::string_view extension) {
    // Expects a name that already ends with the extension. The name is judged before the kind of
    // entry, so a bad name costs no file system call.
    const auto name = listedName(entry.path);
    if (name.find('\\') != std::string::npos) {
        return "its name holds a backslash (a folder separator on Windows, as unpacked from a Windows archive)";
    }
    // Equal lengths mean the name is the extension alone, such as ".c16".
    if (name.size() == extension.size()) return "its name has nothing before " + std::string(extension);
    // The listing may not know the kind; only then is the file system asked.
    const bool isDirectory = entry.isDirectory ? *entry.isDirectory : fs.isDirectory(entry.path);
    if (isDirectory) return entry.isSymlink == true ? "a link to a folder" : "a folder";
    if (entry.isRegularFile == false) {
        return entry.isSymlink == true ? "a link that leads to no regular file" : "not a regular file";
    }
    return std::nullopt;
}

// The entries of the listing whose names pass `wanted`, split into files and skipped ones.
FileScan sortListing(vfs::FileSystem& fs, vfs::FileSystem::Listing listing, std::string_view extension,
                     const std::function<bool(const std::string&)>& wanted) {
    FileScan scan;
    for (auto& entry : listing.entries) {
        // Only the name is lower-cased, so the extension has to be passed in lower case:
        // "A14D.C16" matches ".c16".
        if (!text::toLowerAscii(listedName(entry.path)).ends_with(extension) || !wanted(entry.path)) continue;
        if (auto reason = skipReason(fs, entry, extension)) {
            scan.skipped.push_back({std::move(entry.path), std::move(*reason)});
        } else {
            scan.files.push_back(std::move(entry.path));
        }
    }
    // These links are reported whatever their names, since the filter applies to listed entries
    // only.
    for (auto& link : listing.linksNotFollowed) {
        scan.skipped.push_back({std::move(link), "a folder link that leads outside the project folder"});
    }
    return scan;
}

}  // namespace

FileScan scanSpriteFiles(vfs::FileSystem& fs, const std::string& projectRoot, const std::stop_token& stop,
                         bool followLinksOut) {
    const auto folder = getSpriteFolder(fs, projectRoot);
    auto listing = fs.walk(folder, {.followLinksOut = followLinksOut, .within = projectRoot}, stop);
    // Sprites of every slot are taken; narrowing them to one slot is left to later steps such as
    // spriteFilesOfSlot.
    return sortListing(fs, std::move(listing), ".c16", [](const std::string&) { return true; });
}

std::vector<std::string> getSpriteFilesInRoot(vfs::FileSystem& fs, const std::string& projectRoot,
                                              const std::stop_token& stop) {
    return scanSpriteFiles(fs, projectRoot, stop).files;
}

std::string getSpriteFolder(vfs::FileSystem&, const std::string& projectFolder) { return projectFolder; }

std::string getAttFolder(vfs::FileSystem& fs, const std::string& projectFolder) {
    // A failed lookup counts like a missing folder and falls back to the project folder; only a
    // cancellation is passed on.
    try {
        const auto bodyData = paths::PathUtil::combine({projectFolder, BODY_DATA_FOLDER});
        if (fs.fileExists(bodyData) && fs.isDirectory(bodyData)) return bodyData;
    } catch (const CancelledException&) {
        throw;
    } catch (...) {
    }
    return projectFolder;
}

FileScan scanAttFiles(vfs::FileSystem& fs, const std::string& projectFolder,
                      const std::optional<genome::BreedSlot>& slot) {
    // Without a slot there is nothing to match against, so no folder is walked.
    if (!slot) return {};
    const auto slotKey = compile::slotKeyOf(*slot);
    auto listing = fs.walk(getAttFolder(fs, projectFolder), {.within = projectFolder});
    return sortListing(fs, std::move(listing), ".att",
                       [&slotKey](const std::string& path) { return isAttFileOfSlot(listedName(path), slotKey); });
}

std::vector<std::string> listAttFiles(vfs::FileSystem& fs, const std::string& projectFolder,
                                      const std::optional<genome::BreedSlot>& slot) {
    return scanAttFiles(fs, projectFolder, slot).files;
}

std::vector<genome::BreedSlot> availableSlots(const std::optional<std::vector<std::string>>& spriteFiles) {
    std::vector<genome::BreedSlot> slots;
    if (!spriteFiles) return slots;
    for (const auto& path : *spriteFiles) {
        const auto stem = paths::PathUtil::getFileNameWithoutExtension(path);
        // When no stem is left, the path itself is parsed.
        const auto key = creatures::BreedKey::fromFileName(stem && !stem->empty() ? *stem : path);
        if (!key || !key->genus || !key->breed) continue;
        const genome::BreedSlot slot{*key->genus, *key->breed};
        // Slots keep the order of their first sprite, and the many sprites of one slot yield it
        // once.
        if (std::ranges::find(slots, slot) == slots.end()) slots.push_back(slot);
    }
    return slots;
}

std::vector<char> getPartsInFilesForBreedKey(const creatures::BreedKey& breedKey,
                                             const std::vector<std::string>& fileNames) {
    // Takes bare file names, not paths, because the length must be exactly eight. For the code
    // "14d" the name "A14D.c16" passes each test and adds 'A'. Parts come back in the order of the
    // names, and a part present as both .att and .c16 is listed twice.
    const auto code = breedKey.code();
    if (!code) throw Exception("Breed key must have genus, gender, age group and breed");
    const auto lowerCode = text::toLowerAscii(*code);
    std::vector<char> parts;
    for (const auto& name : fileNames) {
        const auto lower = text::toLowerAscii(name);
        // "{part}{code}.att" or "{part}{code}.c16": eight characters in all.
        if (lower.size() != 8 || lower[0] < 'a' || lower[0] > 'n') continue;
        if (lower.compare(1, 3, lowerCode) != 0) continue;
        if (lower.compare(4, 4, ".att") != 0 && lower.compare(4, 4, ".c16") != 0) continue;
        parts.push_back(static_cast<char>(lower[0] - 'a' + 'A'));
    }
    return parts;
}

std::optional<std::vector<compile::AgeGenderStats>> computeStats(
    const std::vector<std::string>& spriteFiles, const std::optional<std::vector<std::string>>& attFiles) {
    const auto spriteNames = lastComponents(spriteFiles);

    std::vector<creatures::BreedKey> slotKeys;
    std::vector<std::string> codes;
    for (const auto& name : spriteNames) {
        const auto stem = paths::PathUtil::getFileNameWithoutExtension(name);
        // One such name leaves the whole table without a result.
        if (!stem) return std::nullopt;  // a name with nothing before its extension
        const auto key = creatures::BreedKey::fromFileName(*stem);
        if (!key) continue;
        const auto code = text::toLowerAscii(key->code().value_or(""));
        // The code leaves out the part letter, so a14d.c16 and b14d.c16 share "14d" and make one
        // row. Both lists grow together, one code for each key.
        if (std::ranges::find(codes, code) != codes.end()) continue;
        codes.push_back(code);
        slotKeys.push_back(*key);
    }

    // An absent ATT list is treated as an empty one, so no row gets any part in atts.
    const auto attNames = attFiles ? lastComponents(*attFiles) : std::vector<std::string>{};
    std::vector<compile::AgeGenderStats> stats;
    stats.reserve(slotKeys.size());
    for (const auto& key : slotKeys) {
        compile::AgeGenderStats entry{
            .gender = *key.gender,
            .age = *key.ageGroup,
            .sprites = getPartsInFilesForBreedKey(key, spriteNames),
            .atts = getPartsInFilesForBreedKey(key, attNames),
        };
        // Only a row with no ATT files of its own looks to the other gender: 2 for gender 1,
        // otherwise 1.
        if (entry.atts.empty()) {
            const auto other = key.copyWithGender(*key.gender == 1 ? 2 : 1);
            const auto otherCode = text::toLowerAscii(other.code().value_or(""));
            // The other gender's ATT files count as shared only if that gender has sprites in the
            // same list.
            if (std::ranges::find(codes, otherCode) != codes.end()) {
                entry.shared = getPartsInFilesForBreedKey(other, attNames);
            }
        }
        stats.push_back(std::move(entry));
    }
    return stats;
}

std::vector<std::string> spriteFilesOfSlot(const std::vector<std::string>& spriteFiles,
                                           const std::optional<genome::BreedSlot>& slot) {
    if (!slot) return spriteFiles;
    const auto slotKey = compile::slotKeyOf(*slot);
    std::vector<std::string> ofSlot;
    for (const auto& path : spriteFiles) {
        // A path that does not parse as a breed key stays with every slot; only sprites recognised
        // as another slot's are left out.
        if (!creatures::BreedKey::fromFileName(path) || compile::isPartOfSlot(path, slotKey)) ofSlot.push_back(path);
    }
    return ofSlot;
}

}  // namespace ovicraft::state
