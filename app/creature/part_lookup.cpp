/*
 * Indexes part files by their four-character stem and searches that index for the best match,
 * trying exact names from the closest to the most distant.
 */
#include "creature/part_lookup.hpp"

#include "paths/path_util.hpp"
#include "text/string_util.hpp"

namespace ovicraft::creature {

PartFileIndex indexPartFiles(const std::vector<std::string>& paths) {
    PartFileIndex index;
    for (const auto& path : paths) {
        const auto name = paths::PathUtil::getLastPathComponent(path).value_or(path);
        const auto stem = text::toLowerAscii(paths::PathUtil::getFileNameWithoutExtension(name).value_or(""));
        if (stem.size() == 4) index.emplace(stem, path);
    }
    return index;
}

std::optional<std::string> findPartFile(char part, const CreatureKey& key, const PartFileIndex& files) {
    std::vector<std::int32_t> digits;
    // Female files carry the slot digit raised by 4, so slot 1 is tried as 5, then as 1.
    if (key.female) digits.push_back(key.genus + 4);
    digits.push_back(key.genus);
    for (const auto digit : digits) {
        // For part a of a female in slot 0, age 1, breed b, the order is a41b, a40b, a41a, a40a,
        // then a01b and so on.
        for (char breed = key.breed; breed >= 'a'; --breed) {
            for (std::int32_t age = key.age; age >= 0; --age) {
                const std::string stem{part, static_cast<char>('0' + digit), static_cast<char>('0' + age), breed};
                const auto found = files.find(stem);
                if (found != files.end()) return found->second;
            }
        }
    }
    return std::nullopt;
}

}  // namespace ovicraft::creature
