#include "genome/genome_retarget.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bytes/byte_stream_writer_ex.hpp"
#include "errors/failure_text.hpp"
#include "genetics/genome_compiler.hpp"
#include "text/string_util.hpp"

namespace ovicraft::genome {

namespace {

using genetics::AppearanceGene;
using genetics::Gene;
using genetics::Genome;
using genetics::GenusGene;

// The character as text; a byte above ASCII stands for the Latin-1 character of that code.
std::string charText(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) return std::string(1, c);
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

// Genes of versions 1 and 2 keep their own layouts when written (the writer never converts
// a body), so their records under a "dna3" header would make a file the game cannot read; and
// there is no faithful conversion, since the old lobes, dendrites and rule lengths describe a
// different brain model than the version-3 lobes. Such sources are refused instead.
void requireVersion3(const Genome& source) {
    if (source.version != genetics::GeneConstants::C2E_VERSION) {
        throw GenomeRetargetException("Cannot retarget a version-" + std::to_string(source.version) +
                                      " genome; only version-3 genomes can be written for a breed slot");
    }
}

// Writes the source with every genus gene declaring `genomeGenus` and every appearance gene
// wearing the slot; the edited copies keep their records' invariants, so they are written as
// they are, and every other gene is written straight from the source.
void writeRetargeted(const Genome& source, std::uint8_t genomeGenus, std::uint8_t speciesGenus, char breed,
                     bytes::ByteStreamWriterEx& writer) {
    genetics::GenomeRecordWriter records(writer, genetics::GeneConstants::C2E_VERSION, false);
    for (const auto& gene : source.genes) {
        if (const auto* genus = gene.getIf<GenusGene>()) {
            records.write(genus->withGenus(genomeGenus));
        } else if (const auto* appearance = gene.getIf<AppearanceGene>()) {
            records.write(appearance->withSpecies(speciesGenus).withBreed(static_cast<char32_t>(breed)));
        } else {
            records.write(gene);
        }
    }
    records.end(std::nullopt, false);
}

}  // namespace

std::int32_t appearanceGenus(const BreedSlot& slot) { return slot.genus >= 4 ? slot.genus - 4 : slot.genus; }

bytes::Bytes retargetGenome(const Genome& source, std::int32_t genomeGenus, const BreedSlot& slot) {
    const auto speciesGenus = appearanceGenus(slot);
    const char breed = text::toLowerAscii(slot.breed);
    if (breed < 'a' || breed > 'z') {
        throw GenomeRetargetException("Invalid breed char; Expected value a..z; Found: " + charText(breed));
    }
    requireVersion3(source);

    try {
        // Written as compile() writes a version-3 genome of the edited genes (no padding, no
        // trailing data), into a buffer sized by the source file, which the output never outgrows.
        bytes::ByteStreamWriterEx writer(static_cast<std::size_t>(std::max(source.originalSize.value_or(0), 0)) + 16);
        writeRetargeted(source, static_cast<std::uint8_t>(genomeGenus), static_cast<std::uint8_t>(speciesGenus), breed,
                        writer);
        return writer.takeBytes();
    } catch (const Exception& failure) {
        throw GenomeRetargetException("Failed to compile genome with new breed slot; " + describeFailure(failure));
    }
}

}  // namespace ovicraft::genome
