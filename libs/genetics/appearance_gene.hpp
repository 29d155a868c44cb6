#pragma once

#include <cstdint>
#include <string_view>

#include "bytes/byte_stream_writer_ex.hpp"
#include "genetics/gene_base.hpp"

namespace ovicraft::genetics {

// Which breed's sprites a body region wears. The breed is stored as its distance from "a"
// ("0" in version 1); any stored byte reads to some character and writes back unchanged.
struct AppearanceGene : GeneBase {
    static constexpr std::uint8_t geneType = GeneConstants::GENE_TYPE_CREATURE;
    static constexpr std::uint8_t geneSubType = GeneConstants::GENE_SUBTYPE_CREATURE_APPEARANCE;
    static constexpr std::string_view typeName() { return "Creature"; }
    static constexpr std::string_view subtypeName() { return "Appearance"; }

    static constexpr std::uint8_t HEAD = 0;
    static constexpr std::uint8_t BODY = 1;
    static constexpr std::uint8_t LEGS = 2;
    static constexpr std::uint8_t ARMS = 3;
    static constexpr std::uint8_t TAIL = 4;
    static constexpr std::uint8_t HAIR = 5;

    std::uint8_t part = HEAD;
    char32_t breed = U'a';
    std::uint8_t genus = 0;  // not stored in version 1

    static constexpr char32_t breedBase(std::int32_t version) { return version == 1 ? U'0' : U'a'; }

    AppearanceGene withPart(std::uint8_t value) const;
    AppearanceGene withBreed(char32_t value) const;
    // Replaces `genus`.
    AppearanceGene withSpecies(std::uint8_t value) const;

    void writeData(bytes::ByteStreamWriterEx& writer) const;

    bool operator==(const AppearanceGene&) const = default;
};

}  // namespace ovicraft::genetics
