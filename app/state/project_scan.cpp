#include "state/project_scan.hpp"

#include <algorithm>

#include "paths/path_util.hpp"

namespace ovicraft::state {

std::vector<genome::BreedSlot> availableSlots(const std::optional<std::vector<std::string>>& spriteFiles) {
    std::vector<genome::BreedSlot> slots;
    if (!spriteFiles) return slots;
    for (const auto& path : *spriteFiles) {
        const auto stem = paths::PathUtil::getFileNameWithoutExtension(path);
        const auto key = creatures::BreedKey::fromFileName(stem && !stem->empty() ? *stem : path);
        if (!key || !key->genus || !key->breed) continue;
        const genome::BreedSlot slot{*key->genus, *key->breed};
        if (std::ranges::find(slots, slot) == slots.end()) slots.push_back(slot);
    }
    return slots;
}

}  // namespace ovicraft::state
