#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"

namespace ovicraft::genetics {

// One record for two gene kinds: the organ gene (3, 0) and the brain organ gene (0, 1). It
// keeps its own type and subtype so that a brain organ is written back as a brain organ.
struct OrganGene : GeneBase {
    std::uint8_t geneType = GeneConstants::GENE_TYPE_ORGAN;
    std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_ORGAN_ORGAN;

    std::uint8_t clockRate = 0;
    std::uint8_t damageRate = 0;
    std::uint8_t lifeForce = 0;
    std::uint8_t bioTickStart = 0;
    std::uint8_t atpDamageCoefficient = 0;

    std::string_view typeName() const { return geneType == GeneConstants::GENE_TYPE_BRAIN ? "Brain" : "Organ"; }
    std::string_view subtypeName() const {
        return geneType == GeneConstants::GENE_TYPE_BRAIN ? "Brain Organ" : "Organ";
    }

    // A gene made in memory: the version's default header and all five parameters 0.
    static OrganGene builder(std::int32_t version, std::uint8_t type, std::uint8_t subType, std::int32_t geneIndex,
                             std::optional<std::uint8_t> geneIndexOfType = std::nullopt);

    OrganGene withClockRate(std::uint8_t value) const;
    OrganGene withDamageRate(std::uint8_t value) const;
    OrganGene withLifeForce(std::uint8_t value) const;
    OrganGene withBioTickStart(std::uint8_t value) const;
    OrganGene withAtpDamageCoefficient(std::uint8_t value) const;

    // Fails with GeneFormatException for a type and subtype other than the two it serves: the
    // written record would read back as another kind of gene.
    void checkInvariants() const;
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const OrganGene&) const = default;
};

}  // namespace ovicraft::genetics
