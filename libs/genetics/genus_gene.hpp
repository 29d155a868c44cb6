#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"

namespace ovicraft::genetics {

// The creature's genus and its parents' monikers. The monikers are fixed-width text fields:
// 32 characters in a version-3 gene, 4 in any other.
struct GenusGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_GENUS;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Genus"; }

    std::uint8_t genus = 0;
    std::string mum = std::string(32, '?');
    std::string dad = std::string(32, '?');

    static std::size_t monikerWidth(std::int32_t version) { return version == 3 ? 32 : 4; }

    GenusGene withGenus(std::uint8_t value) const;
    // A missing or blank moniker becomes "?" repeated to the width; any other text must have
    // exactly the width.
    GenusGene withMum(std::optional<std::string_view> moniker) const;
    GenusGene withDad(std::optional<std::string_view> moniker) const;

    // Fails with GeneFormatException unless both monikers have the width of the gene's version.
    void checkInvariants() const;
    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const GenusGene&) const = default;
};

}  // namespace ovicraft::genetics
