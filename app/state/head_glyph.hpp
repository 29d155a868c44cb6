#pragma once

#include <optional>
#include <string>
#include <vector>

#include "genome/breed_slot.hpp"
#include "glyphs/read_file.hpp"
#include "glyphs/sprite_glyph.hpp"

namespace ovicraft::state {

// Whether some sprite path is a body part (a to q) of the slot, of either gender; an absent
// slot counts as offered.
bool isSlotOffered(const std::vector<std::string>& spriteFiles, const std::optional<genome::BreedSlot>& slot);

// The automatic glyph of a slot for one gender: frame 9 of the head sprite ("a") of the best
// age (4, 3, 2, then 5 and 6, then 1, then the rest), with an empty file name.
std::optional<glyphs::SpriteGlyph> headGlyph(const std::vector<std::string>& spriteFiles, const genome::BreedSlot& slot,
                                             bool male, const glyphs::ReadFile& readFile);

}  // namespace ovicraft::state
