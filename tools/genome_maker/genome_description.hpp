#pragma once

#include <string_view>

#include "bytes/bytes.hpp"

// Builds the program's built-in genomes from their text descriptions at build time.
namespace ovicraft::genome_maker {

struct BuiltGenome {
    bytes::Bytes genome;     // a version-3 genome file
    bytes::Bytes companion;  // the .gno companion's bytes; empty when the description has none
};

// Reads a genome description (the line format is documented at the top of every file in
// descriptions/) and writes it as a version-3 genome. Every gene line is checked on its own
// by the strict genome reader, so a fault fails with ovicraft::Exception "line N: ..." naming
// the line; so do an unknown kind, a bad value and a first gene that is not the genus gene.
BuiltGenome buildGenome(std::string_view description);

}  // namespace ovicraft::genome_maker
