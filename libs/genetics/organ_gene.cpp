/*
 * Builds, edits, checks and writes the record shared by organ and brain organ genes. The setters
 * return changed copies through one helper, and the builder refuses a type and subtype pair that
 * the record does not serve. The body holds the five parameters only; the kind goes into the
 * record header, written elsewhere.
 */
#include "genetics/organ_gene.hpp"

#include <string>

#include "genetics/body_bytes.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics {

namespace {

// The member pointer selects the byte to change, so the setters differ only in the field they
// name.
OrganGene withField(const OrganGene& gene, std::uint8_t OrganGene::*field, std::uint8_t value) {
    auto copy = editedCopy(gene);
    copy.*field = value;
    return copy;
}

}  // namespace

OrganGene OrganGene::builder(std::int32_t version, std::uint8_t type, std::uint8_t subType, std::int32_t geneIndex,
                             std::optional<std::uint8_t> geneIndexOfType) {
    OrganGene gene;
    // Replaces the whole base part at once, so it must come before the two indexes, which live in
    // that base and would be overwritten.
    static_cast<GeneBase&>(gene) = GeneBase::forVersion(version);
    gene.geneIndex = geneIndex;
    gene.geneIndexOfType = geneIndexOfType;
    gene.geneType = type;
    gene.geneSubType = subType;
    // Runs after the kind is assigned; earlier it would only see the valid default pair (3, 0).
    gene.checkInvariants();
    return gene;
}

OrganGene OrganGene::withClockRate(std::uint8_t value) const { return withField(*this, &OrganGene::clockRate, value); }
OrganGene OrganGene::withDamageRate(std::uint8_t value) const {
    return withField(*this, &OrganGene::damageRate, value);
}
OrganGene OrganGene::withLifeForce(std::uint8_t value) const { return withField(*this, &OrganGene::lifeForce, value); }
OrganGene OrganGene::withBioTickStart(std::uint8_t value) const {
    return withField(*this, &OrganGene::bioTickStart, value);
}
OrganGene OrganGene::withAtpDamageCoefficient(std::uint8_t value) const {
    return withField(*this, &OrganGene::atpDamageCoefficient, value);
}

void OrganGene::checkInvariants() const {
    const bool organ = geneType == GeneConstants::GENE_TYPE_ORGAN && geneSubType == GeneConstants::GENE_SUBTYPE_ORGAN_ORGAN;
    const bool brainOrgan =
        geneType == GeneConstants::GENE_TYPE_BRAIN && geneSubType == GeneConstants::GENE_SUBTYPE_BRAIN_ORGAN;
    // The pair is judged as a whole: (3, 1) and (0, 0) both fail.
    if (!organ && !brainOrgan) {
        throw GeneFormatException("An organ gene is either Organ(3)->[0] or Brain(0)->[1]; Found: " +
                                  std::to_string(geneType) + "->[" + std::to_string(geneSubType) + "]");
    }
}

void OrganGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<5>()
        .raw(std::array{clockRate, damageRate, lifeForce, bioTickStart, atpDamageCoefficient})
        .writeTo(writer);
}

}  // namespace ovicraft::genetics
