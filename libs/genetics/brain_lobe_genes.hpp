#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"
#include "genetics/sv_rule.hpp"

// The two layouts of the brain lobe gene (0, 0): the new one of version-3 genomes and the old
// one, with its dendrites, of versions 1 and 2. Both expose `x`, `y`, `width` and `height`.
namespace ovicraft::genetics {

struct NewBrainLobeGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BRAIN;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BRAIN_LOBE;
    static constexpr std::string_view typeName() { return "Brain"; }
    static constexpr std::string_view subtypeName() { return "Brain Lobe"; }

    // The identifier's four bytes as the file holds them. Unlike the tract's identifiers it is
    // not checked when read, and its text may decode to fewer than four characters (bytes that
    // form UTF-8) or lose an undefined code-page byte; keeping the bytes writes back the same
    // four, so the 121-byte body never changes width and nothing is lost.
    std::array<std::uint8_t, 4> idBytes{'?', '?', '?', '?'};
    std::uint16_t updateTime = 0;  // 16-bit fields: most significant byte first
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t wta = 0;
    std::uint8_t tissue = 0;
    bool initRuleAlways = false;  // any non-zero byte reads as true; written as 1 or 0
    std::array<std::uint8_t, 7> spare{};
    SVRuleC2e initializeRule;
    SVRuleC2e updateRule;

    // The identifier decoded from code page 1252.
    std::string id() const;
    // Fails with GeneFormatException unless the text encodes to exactly four bytes.
    NewBrainLobeGene withId(std::string_view text) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const NewBrainLobeGene&) const = default;
};

struct OldDendriteInfo {
    std::uint8_t sourceLobe = 0;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
    std::uint8_t spread = 0;
    std::uint8_t fanout = 0;
    std::uint8_t minLTW = 0;
    std::uint8_t maxLTW = 0;
    std::uint8_t minStrength = 0;
    std::uint8_t maxStrength = 0;
    std::uint8_t migrateFlag = 0;
    std::uint8_t relaxSusceptibility = 0;
    std::uint8_t relaxSTW = 0;
    std::uint8_t lTWRateGain = 0;
    std::uint8_t strengthGain = 0;
    std::uint8_t strengthLoss = 0;
    SVRuleC1e strengthGainRule;
    SVRuleC1e strengthLossRule;
    SVRuleC1e susceptibilityRule;
    SVRuleC1e relaxRule;
    // Present in version 2 only.
    std::optional<SVRuleC1e> backPropagationRule;
    std::optional<SVRuleC1e> forwardPropagationRule;

    // Fails with GeneFormatException unless every rule has the version's length and the
    // propagation rules exist exactly in version 2.
    void checkInvariants(std::int32_t version) const;
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const OldDendriteInfo&) const = default;
};

struct OldBrainLobeGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BRAIN;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BRAIN_LOBE;
    static constexpr std::string_view typeName() { return "Brain"; }
    static constexpr std::string_view subtypeName() { return "Brain Lobe"; }

    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t perceptionFlag = 0;
    std::uint8_t nominalThreshold = 0;
    std::uint8_t leakageRate = 0;
    std::uint8_t restState = 0;
    std::uint8_t inputGain = 0;
    SVRuleC1e stateRules;
    std::uint8_t flags = 0;
    OldDendriteInfo dendrite1;
    OldDendriteInfo dendrite2;

    // Fails with GeneFormatException when a rule's length does not match the gene's version,
    // and with GenomeParseException when the version has no rule length.
    void checkInvariants() const;
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const OldBrainLobeGene&) const = default;
};

}  // namespace ovicraft::genetics
