/*
 * Sets version and header together, so that both name the same genome version.
 */
#include "genetics/gene_base.hpp"

namespace ovicraft::genetics {

GeneBase GeneBase::forVersion(std::int32_t version) {
    GeneBase base;
    base.version = version;
    base.geneHeader = GeneHeader::forVersion(version);
    return base;
}

}  // namespace ovicraft::genetics
