/*
 * Renames body-part files so that they belong to another breed slot, changing two characters and
 * leaving the length and the rest as they were. attachmentsInSlot takes each path's last
 * component, has partNameInSlot rename it and puts the folder back in front; the first refused
 * name ends the whole list with an exception.
 */
#include "compile/slot_renaming.hpp"

#include <cctype>

#include "compile/make_pray_file.hpp"
#include "creatures/breed_key.hpp"
#include "paths/path_util.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::compile {

namespace {

constexpr std::size_t GENUS_DIGIT = 1;
constexpr std::size_t BREED_CHARACTER = 3;

bool isTarget(const genome::BreedSlot& target) {
    // std::isalnum is undefined for a negative char, hence the cast.
    const auto breed = static_cast<unsigned char>(target.breed);
    return target.genus >= 0 && target.genus <= 3 && std::isalnum(breed) != 0;
}

}  // namespace

std::optional<std::string> partNameInSlot(std::string_view fileName, const genome::BreedSlot& target) {
    if (!isTarget(target)) return std::nullopt;
    // A whole path would move its separators into the name's four places.
    if (fileName.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
    const auto key = creatures::BreedKey::fromFileName(fileName);
    if (!key || !key->gender) return std::nullopt;
    std::string name(fileName);
    // Genders 1 and 2 give the digits 0 to 3 and 4 to 7: gender 2 with target genus 2 gives 4 + 2
    // = 6.
    name[GENUS_DIGIT] = static_cast<char>('0' + (*key->gender - 1) * 4 + target.genus);
    const auto replaced = static_cast<unsigned char>(name[BREED_CHARACTER]);
    const auto breed = static_cast<unsigned char>(target.breed);
    // A digit in the old name takes the lower-case branch; a digit as the target's breed comes
    // through either one unchanged.
    name[BREED_CHARACTER] = static_cast<char>(std::isupper(replaced) ? std::toupper(breed) : std::tolower(breed));
    return name;
}

std::vector<SlotAttachment> attachmentsInSlot(const std::vector<std::string>& files, const genome::BreedSlot& target) {
    std::vector<SlotAttachment> attachments;
    attachments.reserve(files.size());
    for (const auto& path : files) {
        const auto name = paths::PathUtil::getLastPathComponent(path).value_or(path);
        const auto renamed = partNameInSlot(name, target);
        if (!renamed) {
            throw MakePrayFileException("\"" + text::escapeNameForTerminal(path) +
                                        "\" cannot be renamed into breed slot " +
                                        text::escapeNameForTerminal(std::to_string(target.genus) + target.breed));
        }
        // For slot (1, b), "/p/Body Data/a04a.att" is attached as "/p/Body Data/a14b.att".
        attachments.push_back({.path = path, .attachedAs = path.substr(0, path.size() - name.size()) + *renamed});
    }
    return attachments;
}

}  // namespace ovicraft::compile
