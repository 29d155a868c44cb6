/*
 * Selects genes by exact type and subtype, returning copies in file order, or an empty vector if
 * none match.
 */
#include "genetics/genome.hpp"

namespace ovicraft::genetics {

std::vector<Gene> Genome::genesOfType(std::uint8_t type, std::uint8_t subType) const {
    std::vector<Gene> out;
    for (const auto& gene : genes) {
        if (gene.geneType() == type && gene.geneSubType() == subType) out.push_back(gene);
    }
    return out;
}

}  // namespace ovicraft::genetics
