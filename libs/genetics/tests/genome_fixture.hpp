#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/bytes.hpp"

// Builds genome files byte by byte for tests and benchmarks, so that no binary fixture needs
// to be committed and every byte a test checks is visible where the genome is made.
namespace ovicraft::genetics::fixtures {

using bytes::Bytes;

// One gene kind's record contents (without marker and header) as a file of `version` holds them.
struct KindSample {
    std::string name;  // "Type::Subtype", e.g. "Creature::Genus"
    std::uint8_t type;
    std::uint8_t subType;
    Bytes body;
};

// Every gene kind a file of that version can hold, in the order of the gene table, each body
// filled with distinct values that survive a read and a write unchanged. Version 3 has the new
// lobe layout; versions 1 and 2 the old one.
std::vector<KindSample> everyKind(std::int32_t version);

class GenomeBytes {
public:
    // Starts with "dna2" or "dna3"; version 1 has no header.
    explicit GenomeBytes(std::int32_t version);

    // A gene record with header bytes generation, switch-on time 7, flag byte 0xA5,
    // mutation weighting 0x80 (version 2 and up) and variant 2 (version 3).
    GenomeBytes& gene(std::uint8_t type, std::uint8_t subType, const Bytes& body, std::uint8_t number = 0,
                      std::uint8_t generation = 1);
    GenomeBytes& gene(const KindSample& kind, std::uint8_t number = 0);
    // The last gene's switch-on time and flag byte replaced.
    GenomeBytes& lastGeneExpression(std::uint8_t switchOnTime, std::uint8_t flags);
    GenomeBytes& raw(const Bytes& data);
    GenomeBytes& raw(std::string_view text);
    GenomeBytes& end();

    const Bytes& bytes() const { return bytes_; }
    // Where each gene record (its "gene" marker) starts.
    const std::vector<std::size_t>& geneOffsets() const { return offsets_; }
    // Bytes from the marker to the first body byte: 12 in version 3, 11 in 2, 10 in 1.
    std::size_t headerLength() const;

private:
    std::int32_t version_;
    Bytes bytes_;
    std::vector<std::size_t> offsets_;
};

// Every kind of the version, with a second appearance gene (number 1) after the first, and "gend".
GenomeBytes everyKindGenome(std::int32_t version);

// everyKindGenome(3) as the game hatches it as asked: its genus gene is expressed at
// conception (switched on at the embryo stage, flags 0) and its pigment gene has no "gext".
GenomeBytes hatchableGenome();

// A version-3 genome of `geneCount` genes cycling through every kind, numbered per kind.
Bytes manyGenesGenome(std::size_t geneCount);

Bytes ascii(std::string_view text);
Bytes concat(std::initializer_list<Bytes> parts);

}  // namespace ovicraft::genetics::fixtures
