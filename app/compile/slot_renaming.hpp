#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genome/breed_slot.hpp"

namespace ovicraft::compile {

// A breed compiled into another slot than the one it was drawn in travels under the target's
// names: the game finds a breed's sprites and ATT files by name alone, so the same bytes under
// the target's names are that slot's breed.

// The name a body-part file takes in `target`: part letter, gender, age and extension kept,
// the genus-and-gender digit and the breed character the target's (the character in the case
// of the one it replaces). Nothing for a name that is no body-part name, or a target whose
// genus is not 0 to 3.
std::optional<std::string> partNameInSlot(std::string_view fileName, const genome::BreedSlot& target);

// A project file as the agent carries it: read from `path`, attached as `attachedAs`, a path
// beside it whose last component is the name in the target slot. That path is no file: it
// only names the FILE block and the dependency tags.
struct SlotAttachment {
    std::string path;
    std::string attachedAs;

    bool operator==(const SlotAttachment&) const = default;
};

// The files (body-part names of one slot) as they travel into `target`, in the order given.
// MakePrayFileException for a name partNameInSlot refuses.
std::vector<SlotAttachment> attachmentsInSlot(const std::vector<std::string>& files, const genome::BreedSlot& target);

}  // namespace ovicraft::compile
