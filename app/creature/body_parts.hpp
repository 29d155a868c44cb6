#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::creature {

// Which way the creature faces; the number is the facing's block of four base frames.
enum class Facing { Right = 0, Left = 1, Towards = 2, Away = 3 };

inline constexpr std::array<Facing, 4> ALL_FACINGS{Facing::Right, Facing::Left, Facing::Towards, Facing::Away};

std::string_view facingName(Facing facing);
std::optional<Facing> facingOfName(std::string_view name);

// The fourteen parts a creature is drawn from, by their file letters a to n.
inline constexpr std::size_t PART_COUNT = 14;

struct BodyPart {
    char letter;
    const char* name;
    std::optional<char> parent;  // nothing for the body
    int parentPoint;             // the parent's point this part's point 0 lies on
};

// The part of a letter a to n.
const BodyPart& bodyPart(char letter);

// The parts in the order a pose string gives their angles (after its facing character).
inline constexpr std::string_view POSE_ORDER = "abcdefghijklmn";

// Back to front for a facing: the tail behind everything seen from the side and the front,
// the far limbs behind the body.
std::string_view drawOrder(Facing facing);

// Parents before children, so that every part is placed after the one it hangs on.
inline constexpr std::string_view PLACEMENT_ORDER = "bacfikmdgjlehn";

}  // namespace ovicraft::creature
