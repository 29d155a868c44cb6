/*
 * Declares the biochemical genes as plain value structs on top of GeneBase, each naming its type
 * and subtype through static constants and serialising its own body through writeData. Single-byte
 * fields are set directly, while the fixed-size arrays can also be replaced through with methods
 * that return a changed copy and reject a wrong count. Byte order inside a chemical pair is
 * carried by the pair itself, so it depends on the value stored and not on the gene type.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"
#include "genetics/gene_pairs.hpp"

// The biochemical genes (type 1). Counts that never vary are held by fixed-size arrays.
namespace ovicraft::genetics {

// The body is 8 bytes: the seven numbers in declaration order, then the flags packed into one
// byte. writeData names the fields one by one, so a new member has to be added there too or it is
// lost on writing.
struct BiochemicalReceptorGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BIOCHEMICAL;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BIOCHEMICAL_RECEPTOR;
    static constexpr std::string_view typeName() { return "Biochemical"; }
    static constexpr std::string_view subtypeName() { return "Receptor"; }

    std::uint8_t organ = 0;
    std::uint8_t tissue = 0;
    std::uint8_t locus = 0;
    std::uint8_t chemical = 0;
    std::uint8_t threshold = 0;
    std::uint8_t nominal = 0;
    std::uint8_t gain = 0;
    bool inverted = false;  // flag bit 1
    bool digital = false;   // flag bit 2

    // The flag byte is rebuilt from the two booleans; its other bits are written as 0.
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    // Compares the GeneBase part along with every field declared here.
    bool operator==(const BiochemicalReceptorGene&) const = default;
};

// Shares the receptor's layout except that rate takes the sixth byte, where the receptor has
// nominal, and the flag byte has a third bit.
struct BiochemicalEmitterGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BIOCHEMICAL;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BIOCHEMICAL_EMITTER;
    static constexpr std::string_view typeName() { return "Biochemical"; }
    static constexpr std::string_view subtypeName() { return "Emitter"; }

    std::uint8_t organ = 0;
    std::uint8_t tissue = 0;
    std::uint8_t locus = 0;
    std::uint8_t chemical = 0;
    std::uint8_t threshold = 0;
    std::uint8_t rate = 0;
    std::uint8_t gain = 0;
    bool clear = false;    // flag bit 1
    bool digital = false;  // flag bit 2
    bool invert = false;   // flag bit 4

    // The flag byte is rebuilt from the three booleans; its other bits are written as 0.
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const BiochemicalEmitterGene&) const = default;
};

struct BiochemicalReactionGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BIOCHEMICAL;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BIOCHEMICAL_REACTION;
    static constexpr std::string_view typeName() { return "Biochemical"; }
    static constexpr std::string_view subtypeName() { return "Reaction"; }

    // Reactants and products, stored amount first.
    std::array<ChemicalAmount, 2> from{ChemicalAmount{0, 0, true}, ChemicalAmount{0, 0, true}};
    // Each entry carries its own reverse flag, and that flag decides the written order. An entry
    // passed to withFrom or withTo therefore needs reverse set to go out amount first.
    std::array<ChemicalAmount, 2> to{ChemicalAmount{0, 0, true}, ChemicalAmount{0, 0, true}};
    std::uint8_t rate = 0;

    // Fail with GeneFormatException unless there are exactly 2 entries.
    BiochemicalReactionGene withFrom(std::span<const ChemicalAmount> values) const;
    BiochemicalReactionGene withTo(std::span<const ChemicalAmount> values) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const BiochemicalReactionGene&) const = default;
};

// A chemical number is one byte, so the 256 entries cover 0 to 255 and such a number always
// indexes within the table.
struct BiochemicalHalfLivesGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BIOCHEMICAL;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BIOCHEMICAL_HALF_LIVES;
    static constexpr std::string_view typeName() { return "Biochemical"; }
    static constexpr std::string_view subtypeName() { return "Half-Lives"; }

    // One value per chemical number, in chemical order.
    std::array<std::uint8_t, 256> halfLives{};

    // Fails with GeneFormatException unless there are exactly 256 values.
    BiochemicalHalfLivesGene withHalfLives(std::span<const std::uint8_t> values) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const BiochemicalHalfLivesGene&) const = default;
};

struct BiochemicalInitialConcentrationGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BIOCHEMICAL;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BIOCHEMICAL_INITIAL_CONCENTRATION;
    static constexpr std::string_view typeName() { return "Biochemical"; }
    static constexpr std::string_view subtypeName() { return "Initial Concentration"; }

    // Written as two bytes whose order follows the entry's own reverse flag, here left at the
    // default of ChemicalAmount.
    ChemicalAmount initialConcentration;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const BiochemicalInitialConcentrationGene&) const = default;
};

struct NeuroEmitterGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BIOCHEMICAL;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BIOCHEMICAL_NEURO_EMITTER;
    static constexpr std::string_view typeName() { return "Biochemical"; }
    static constexpr std::string_view subtypeName() { return "Neuro-Emitter"; }

    // Each pair is written lobe first, then neuron.
    std::array<LobeNeuron, 3> lobeNeuron{};
    std::uint8_t rate = 0;
    // Written after the rate, so the body order is pairs, rate, amounts, as declared.
    std::array<ChemicalAmount, 4> chemicals{};

    // Fail with GeneFormatException unless there are exactly 3 pairs, or 4 amounts.
    NeuroEmitterGene withLobeNeuron(std::span<const LobeNeuron> values) const;
    NeuroEmitterGene withChemicals(std::span<const ChemicalAmount> values) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const NeuroEmitterGene&) const = default;
};

}  // namespace ovicraft::genetics
