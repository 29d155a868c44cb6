#include "creature/body_parts.hpp"

#include "errors/exception.hpp"

namespace ovicraft::creature {

namespace {

// The body's six points hold, in order, the head, the left and right thighs, the left and
// right upper arms and the tail; every other part hangs its point 0 on its parent's point 1.
constexpr std::array<BodyPart, PART_COUNT> PARTS{{
    {'a', "head", 'b', 0},
    {'b', "body", std::nullopt, 0},
    {'c', "left thigh", 'b', 1},
    {'d', "left shin", 'c', 1},
    {'e', "left foot", 'd', 1},
    {'f', "right thigh", 'b', 2},
    {'g', "right shin", 'f', 1},
    {'h', "right foot", 'g', 1},
    {'i', "left upper arm", 'b', 3},
    {'j', "left lower arm", 'i', 1},
    {'k', "right upper arm", 'b', 4},
    {'l', "right lower arm", 'k', 1},
    {'m', "tail root", 'b', 5},
    {'n', "tail tip", 'm', 1},
}};

// The ears and hair of the o to q parts belong to another game and are left out.
constexpr std::array<std::string_view, 4> DRAW_ORDERS{
    "mncdeijbakfglh",  // right: the left limbs are the far ones
    "mnfghklbacdeij",  // left
    "mncijkfdglbeha",  // towards: the tail behind, the head in front
    "cijakfdglehbmn",  // away: the tail in front of the body
};

constexpr std::array<std::string_view, 4> FACING_NAMES{"right", "left", "towards", "away"};

}  // namespace

std::string_view facingName(Facing facing) { return FACING_NAMES.at(static_cast<std::size_t>(facing)); }

std::optional<Facing> facingOfName(std::string_view name) {
    for (const auto facing : ALL_FACINGS) {
        if (facingName(facing) == name) return facing;
    }
    return std::nullopt;
}

const BodyPart& bodyPart(char letter) {
    if (letter < 'a' || letter > 'n') throw Exception(std::string("no body part '") + letter + "'");
    return PARTS[static_cast<std::size_t>(letter - 'a')];
}

std::string_view drawOrder(Facing facing) { return DRAW_ORDERS.at(static_cast<std::size_t>(facing)); }

}  // namespace ovicraft::creature
