/*
 * Names the numbers that the genome code shares: layout versions, gene types, their subtypes and
 * the four-character markers. Type and subtype numbers are the bytes stored in a record, and they
 * also index the name tables and the reader's tables, so they start at 0 and run without gaps.
 * Changing one changes how files are read.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ovicraft::genetics::GeneConstants {

// Layout code compares these by order as well as by equality, as in version < C2E_VERSION for the
// old brain lobe, so a later layout needs a larger number.
inline constexpr std::int32_t C1_VERSION = 1;
inline constexpr std::int32_t C2_VERSION = 2;
inline constexpr std::int32_t C2E_VERSION = 3;

inline constexpr std::uint8_t GENE_TYPE_BRAIN = 0;
inline constexpr std::uint8_t GENE_TYPE_BIOCHEMICAL = 1;
inline constexpr std::uint8_t GENE_TYPE_CREATURE = 2;
inline constexpr std::uint8_t GENE_TYPE_ORGAN = 3;

// Subtype numbers restart at 0 within each type, so one means nothing without its type: 1 is a
// brain organ, an emitter or a genus.
inline constexpr std::uint8_t GENE_SUBTYPE_BRAIN_LOBE = 0;
inline constexpr std::uint8_t GENE_SUBTYPE_BRAIN_ORGAN = 1;
inline constexpr std::uint8_t GENE_SUBTYPE_BRAIN_TRACT = 2;

inline constexpr std::uint8_t GENE_SUBTYPE_BIOCHEMICAL_RECEPTOR = 0;
inline constexpr std::uint8_t GENE_SUBTYPE_BIOCHEMICAL_EMITTER = 1;
inline constexpr std::uint8_t GENE_SUBTYPE_BIOCHEMICAL_REACTION = 2;
inline constexpr std::uint8_t GENE_SUBTYPE_BIOCHEMICAL_HALF_LIVES = 3;
inline constexpr std::uint8_t GENE_SUBTYPE_BIOCHEMICAL_INITIAL_CONCENTRATION = 4;
inline constexpr std::uint8_t GENE_SUBTYPE_BIOCHEMICAL_NEURO_EMITTER = 5;

inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_STIMULUS = 0;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_GENUS = 1;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_APPEARANCE = 2;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_POSE = 3;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_GAIT = 4;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_INSTINCT = 5;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_PIGMENT = 6;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_PIGMENT_BLEED = 7;
inline constexpr std::uint8_t GENE_SUBTYPE_CREATURE_FACIAL_EXPRESSION = 8;

inline constexpr std::uint8_t GENE_SUBTYPE_ORGAN_ORGAN = 0;

// The file's markers, read big-endian as one 32-bit token.
inline constexpr std::uint32_t GENE_MARKER = 0x67656E65;  // "gene"
inline constexpr std::uint32_t GEXT_MARKER = 0x67657874;  // "gext"
inline constexpr std::uint32_t GEND_MARKER = 0x67656E64;  // "gend"

// Display names; absent for numbers outside the table.
std::optional<std::string_view> typeName(std::uint8_t type);
std::optional<std::string_view> subtypeName(std::uint8_t type, std::uint8_t subType);

}  // namespace ovicraft::genetics::GeneConstants
