// parseGenome over outside bytes, in the mode the first byte names (odd: lenient), then a
// write of whatever was parsed. A parse may fail only with the program's own exceptions; a
// parsed genome of a writable version must write, and its written file must parse strictly
// and write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "errors/exception.hpp"
#include "genetics/genome_compiler.hpp"
#include "genetics/genome_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovicraft::genetics;
    if (size == 0) return 0;
    const auto mode = (data[0] & 1) != 0 ? ParseMode::Lenient : ParseMode::Strict;
    Genome genome;
    try {
        genome = GenomeParser::parseGenome(std::span<const std::uint8_t>(data + 1, size - 1), mode);
    } catch (const ovicraft::Exception&) {
        return 0;
    }
    if (genome.version < 1 || genome.version > 3) return 0;
    const auto written = GenomeCompiler::compile(genome);
    // A version-1 file has no header and is recognised by its first gene marker, so a
    // version-1 genome without genes (read from a "dna1" header) writes a file no reader takes.
    if (genome.version == 1 && genome.genes.empty()) return 0;
    const auto again = GenomeCompiler::compile(GenomeParser::parseGenome(written, ParseMode::Strict));
    if (again != written) std::abort();
    return 0;
}
