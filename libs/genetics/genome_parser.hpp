#pragma once

#include "bytes/byte_stream_reader_ex.hpp"
#include "bytes/bytes.hpp"
#include "genetics/genome.hpp"

namespace ovicraft::genetics::GenomeParser {

// Reads a genome file of version 1, 2 or 3. The strict mode (skipInvalidData false) fails
// with InvalidGeneHeaderSequenceException as soon as a marker does not begin where the walk
// stands; the lenient mode keeps stray bytes as the previous gene's trailing data, reads past
// them, and accepts a file that ends without "gend". Both modes fail on a bad header, an
// unknown gene kind, a body cut short (NotEnoughBytesException, MissingValueException) or a
// body that breaks its record's invariants (GeneFormatException). No partial genome is
// returned after a failure.
Genome parseGenome(bytes::ByteSpan bytes, bool skipInvalidData = false);

// The same over a reader's data; always starts at offset 0, wherever the reader stands.
Genome parseGenome(bytes::ByteStreamReaderEx& reader, bool skipInvalidData);

}  // namespace ovicraft::genetics::GenomeParser
