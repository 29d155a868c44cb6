#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"
#include "genetics/sv_rule.hpp"

namespace ovicraft::genetics {

// A connection between two lobes. The layout is the same in every genome version, and its
// 16-bit fields are stored least significant byte first, unlike the new lobe's.
struct BrainTractGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_BRAIN;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_BRAIN_TRACT;
    static constexpr std::string_view typeName() { return "Brain"; }
    static constexpr std::string_view subtypeName() { return "Brain Tract"; }

    std::uint16_t updateTime = 0;
    std::string sourceLobe = "????";
    std::uint16_t sourceLobeLowerBounds = 0;
    std::uint16_t sourceLobeUpperBounds = 0;
    std::uint16_t sourceLobeConnectionsCount = 0;
    std::string destinationLobe = "????";
    std::uint16_t destinationLobeLowerBounds = 0;
    std::uint16_t destinationLobeUpperBounds = 0;
    std::uint16_t destinationLobeConnectionCount = 0;
    std::uint8_t migrates = 0;
    std::uint8_t randomConnectionsCount = 0;
    std::uint8_t sourceVar = 0;
    std::uint8_t destVar = 0;
    std::uint8_t initRuleAlways = 0;  // kept as the byte's value
    std::array<std::uint8_t, 5> spare{};
    SVRuleC2e initializeRule;
    SVRuleC2e updateRule;

    // Fails with GeneFormatException unless both identifiers have four characters.
    void checkInvariants() const;
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const BrainTractGene&) const = default;
};

}  // namespace ovicraft::genetics
