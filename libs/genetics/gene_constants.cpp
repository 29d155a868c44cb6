/*
 * Looks up display names by position: a type number indexes one table and selects the subtype
 * table that a subtype number then indexes, so each table must keep the order of the numeric
 * constants.
 */
#include "genetics/gene_constants.hpp"

#include <array>

namespace ovicraft::genetics::GeneConstants {

namespace {

constexpr std::array<std::string_view, 4> TYPE_NAMES = {"Brain", "Biochemical", "Creature", "Organ"};
constexpr std::array<std::string_view, 3> BRAIN_NAMES = {"Brain Lobe", "Brain Organ", "Brain Tract"};
constexpr std::array<std::string_view, 6> BIOCHEMICAL_NAMES = {
    "Receptor", "Emitter", "Reaction", "Half-Lives", "Initial Concentration", "Neuro-Emitter"};
constexpr std::array<std::string_view, 9> CREATURE_NAMES = {
    "Stimulus", "Genus", "Appearance", "Pose", "Gait", "Instinct", "Pigment", "Pigment Bleed", "Facial Expression"};
constexpr std::array<std::string_view, 1> ORGAN_NAMES = {"Organ"};

// N comes from the table itself, so the bound follows when a name is added; the index is unsigned,
// so one comparison covers it.
template <std::size_t N>
std::optional<std::string_view> at(const std::array<std::string_view, N>& names, std::uint8_t index) {
    if (index >= N) return std::nullopt;
    return names[index];
}

}  // namespace

std::optional<std::string_view> typeName(std::uint8_t type) { return at(TYPE_NAMES, type); }

// Subtype 1 gives "Emitter" under type 1 but nothing under type 3, whose table has one entry.
std::optional<std::string_view> subtypeName(std::uint8_t type, std::uint8_t subType) {
    switch (type) {
        case GENE_TYPE_BRAIN: return at(BRAIN_NAMES, subType);
        case GENE_TYPE_BIOCHEMICAL: return at(BIOCHEMICAL_NAMES, subType);
        case GENE_TYPE_CREATURE: return at(CREATURE_NAMES, subType);
        case GENE_TYPE_ORGAN: return at(ORGAN_NAMES, subType);
        default: return std::nullopt;
    }
}

}  // namespace ovicraft::genetics::GeneConstants
