#pragma once

#include <cstddef>

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/bytes.hpp"
#include "genetics/genome.hpp"

namespace ovicraft::genetics {

// How the walk over the gene records treats bytes that are not where a marker should be.
enum class ParseMode {
    // Fails with InvalidGeneHeaderSequenceException as soon as a marker does not begin where
    // the walk stands, and when the file ends without "gend".
    Strict,
    // Keeps stray bytes as the previous gene's trailing data, reads past them, and accepts a
    // file that ends without "gend".
    Lenient,
};

// What a lenient read passed over. A strict read fails instead, so its notes are all empty.
struct ParseNotes {
    // The walk ran out of data before "gend".
    bool endMarkerMissing = false;
    // Bytes between the header and the first gene (or "gend"), discarded.
    std::size_t junkBeforeFirstGene = 0;
    // Bytes between genes, kept as the previous gene's trailing data.
    std::size_t strayBytes = 0;
    // Bytes after the last marker that no further marker follows, when "gend" is missing: the
    // remains of a file cut short, never read.
    std::size_t unreadTail = 0;

    // Every byte before the end marker that went into no gene.
    std::size_t skippedBytes() const { return junkBeforeFirstGene + strayBytes + unreadTail; }

    bool operator==(const ParseNotes&) const = default;
};

// A genome and what its read noticed on the way, kept apart so that genomes compare as before.
struct NotedGenome {
    Genome genome;
    ParseNotes notes;
};

namespace GenomeParser {

// Reads a genome file of version 1, 2 or 3 (the walk of each mode is described at ParseMode).
// Both modes fail on a bad header, an unknown gene kind, a body cut short
// (NotEnoughBytesException, MissingValueException) or a body that breaks its record's
// invariants (GeneFormatException). No partial genome is returned after a failure.
Genome parseGenome(bytes::ByteSpan bytes, ParseMode mode = ParseMode::Strict);

// The same over a reader's data; always starts at offset 0, wherever the reader stands.
Genome parseGenome(bytes::ByteStreamReaderEx& reader, ParseMode mode);

// The same, with what the read passed over.
NotedGenome parseGenomeWithNotes(bytes::ByteSpan bytes, ParseMode mode);
NotedGenome parseGenomeWithNotes(bytes::ByteStreamReaderEx& reader, ParseMode mode);

}  // namespace GenomeParser

}  // namespace ovicraft::genetics
