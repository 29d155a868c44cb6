#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "genetics/gene.hpp"
#include "genetics/gene_constants.hpp"

namespace ovicraft::genetics {

// A genome: its version (1, 2 or 3) and its genes in file order.
struct Genome {
    std::int32_t version = GeneConstants::C2E_VERSION;
    std::vector<Gene> genes;
    // The length of the whole input it was parsed from, anything after "gend" included;
    // absent for a genome assembled in memory.
    std::optional<std::int32_t> originalSize;

    std::size_t size() const { return genes.size(); }
    std::size_t geneCount() const { return genes.size(); }
    const Gene& operator[](std::size_t index) const { return genes[index]; }
    std::vector<Gene>::const_iterator begin() const { return genes.begin(); }
    std::vector<Gene>::const_iterator end() const { return genes.end(); }

    // The genes of that type and subtype, in order.
    std::vector<Gene> genesOfType(std::uint8_t type, std::uint8_t subType) const;

    bool operator==(const Genome&) const = default;
};

}  // namespace ovicraft::genetics
