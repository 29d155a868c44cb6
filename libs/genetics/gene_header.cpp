/*
 * Clears from the default header what older layouts lack: both optional bytes at version 1,
 * geneVariant alone at 2.
 */
#include "genetics/gene_header.hpp"

namespace ovicraft::genetics {

GeneHeader GeneHeader::forVersion(std::int32_t version) {
    GeneHeader header;
    header.gameVersion = version;
    if (version <= 1) header.mutationWeighting.reset();
    if (version <= 2) header.geneVariant.reset();
    return header;
}

}  // namespace ovicraft::genetics
