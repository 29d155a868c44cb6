#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes/bytes.hpp"
#include "genetics/boxed.hpp"
#include "genetics/gene_header.hpp"

namespace ovicraft::genetics {

// An annotation of a gene; never read from nor written to the file.
struct GeneNote {
    std::string description;
    std::string comments;
    std::int32_t which = 0;

    bool operator==(const GeneNote&) const = default;
};

// The members every gene kind shares. Each kind also exposes `geneType`, `geneSubType`,
// `typeName()`, `subtypeName()` and `writeData(writer)`.
struct GeneBase {
    // The genome version whose layout this gene's body follows.
    std::int32_t version = GeneConstants::C2E_VERSION;
    // Position among all genes of the file, from 0, in reading order.
    std::int32_t geneIndex = 0;
    // The number stored in the record; absent for a gene made in memory, which the writer numbers.
    std::optional<std::uint8_t> geneIndexOfType;
    GeneHeader geneHeader;
    Boxed<GeneNote> note;
    // Stray bytes a lenient parse found right after this gene; written back only on request.
    Boxed<std::vector<bytes::Bytes>> unexpectedInvalidTrailingData;

    std::optional<std::uint8_t> geneVariant() const { return geneHeader.geneVariant; }

    // The defaults of a gene made in memory for a genome of that version.
    static GeneBase forVersion(std::int32_t version);

    bool operator==(const GeneBase&) const = default;
};

// An edited copy: keeps the gene's numbers but not the stray bytes that followed the original.
template <class Member>
Member editedCopy(const Member& gene) {
    Member copy = gene;
    copy.unexpectedInvalidTrailingData.reset();
    return copy;
}

}  // namespace ovicraft::genetics
