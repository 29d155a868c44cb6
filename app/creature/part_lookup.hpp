#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovicraft::creature {

// Whose parts are looked for: the slot, the life stage and the gender.
struct CreatureKey {
    std::int32_t genus = 0;  // 0 to 3
    char breed = 'a';
    std::int32_t age = 0;  // life stage 0 to 9
    bool female = false;

    bool operator==(const CreatureKey&) const = default;
};

// The files of a part name ("b04a.c16"), by their lower-case stem ("b04a"); of two files with
// one stem, the first listed.
using PartFileIndex = std::map<std::string, std::string>;
PartFileIndex indexPartFiles(const std::vector<std::string>& paths);

// The file the game would draw or place a part from: the creature's own when there is one,
// else the nearest younger life stage's, then the nearest earlier breed letter's, and for a
// female, when no female file of any of those is there, the male ones in the same order.
std::optional<std::string> findPartFile(char part, const CreatureKey& key, const PartFileIndex& files);

}  // namespace ovicraft::creature
