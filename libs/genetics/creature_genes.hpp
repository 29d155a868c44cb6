#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"
#include "genetics/gene_pairs.hpp"

// The creature genes other than genus and appearance, which have files of their own. Counts
// that never vary are held by fixed-size arrays, so a record cannot break them.
namespace ovicraft::genetics {

struct StimulusDrive {
    std::uint8_t drive = 0;
    std::uint8_t amount = 0;
    bool silent = false;

    bool operator==(const StimulusDrive&) const = default;
};

struct CreatureStimulusGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_STIMULUS;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Stimulus"; }

    std::uint8_t stimulus = 0;
    std::uint8_t significance = 0;
    std::uint8_t sensoryNeuron = 0;
    std::uint8_t intensity = 0;
    bool modulate = false;
    bool addOffset = false;
    bool whenAsleep = false;
    std::array<StimulusDrive, 4> driveAmounts{};

    // Fails with GeneFormatException unless there are exactly 4 entries.
    CreatureStimulusGene withDriveAmounts(std::span<const StimulusDrive> values) const;

    // The flag byte is rebuilt from the booleans, so its bit 8 is always written as 0.
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const CreatureStimulusGene&) const = default;
};

struct PoseGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_POSE;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Pose"; }

    std::uint8_t poseNumber = 0;
    std::string pose = std::string(16, 'X');

    static std::size_t poseWidth(std::int32_t version) { return version > 2 ? 16 : 15; }

    // Fails with GeneFormatException unless the pose has the width of the gene's version.
    void checkInvariants() const;
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const PoseGene&) const = default;
};

struct GaitGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_GAIT;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Gait"; }

    std::uint8_t drive = 0;
    std::array<std::uint8_t, 8> gait{};

    // Takes at most 8 pose numbers and fills the rest with 0.
    GaitGene withGait(std::span<const std::uint8_t> values) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const GaitGene&) const = default;
};

struct InstinctGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_INSTINCT;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Instinct"; }

    std::array<LobeNeuron, 3> lobeNeurons{};
    std::uint8_t action = 0;
    std::uint8_t drive = 0;
    std::uint8_t level = 0;

    // Fails with GeneFormatException unless there are exactly 3 pairs.
    InstinctGene withLobeNeurons(std::span<const LobeNeuron> values) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const InstinctGene&) const = default;
};

// The only gene extension: a "gext" block of two bytes after a pigment gene's body.
struct PigmentGeneExtension {
    std::uint8_t rotation = 128;
    std::uint8_t swap = 128;

    // Fails with GeneFormatException unless both values are within 0..255.
    static PigmentGeneExtension make(std::int32_t rotation, std::int32_t swap);

    bool operator==(const PigmentGeneExtension&) const = default;
};

struct PigmentGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_PIGMENT;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Pigment"; }

    std::uint8_t color = 0;
    std::uint8_t amount = 0;
    std::optional<PigmentGeneExtension> extensionData;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const PigmentGene&) const = default;
};

struct PigmentBleedGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_PIGMENT_BLEED;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Pigment Bleed"; }

    std::uint8_t rotation = 0;
    std::uint8_t swap = 0;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const PigmentBleedGene&) const = default;
};

struct FacialExpressionGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_FACIAL_EXPRESSION;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Facial Expression"; }

    std::uint16_t expressionNumber = 0;  // least significant byte first
    std::uint8_t weight = 0;
    // Drive number in `chemical`, plain order.
    std::array<ChemicalAmount, 4> drives{};

    // Fails with GeneFormatException unless there are exactly 4 entries.
    FacialExpressionGene withDrives(std::span<const ChemicalAmount> values) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const FacialExpressionGene&) const = default;
};

}  // namespace ovicraft::genetics
