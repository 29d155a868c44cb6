#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/bytes.hpp"
#include "genetics/genome.hpp"

namespace ovicraft::genetics::GenomeCompiler {

// Writes a genome file: the "dna" header (none for version 1), every gene record in list
// order, "gend", then, when `pad` is true, zero bytes up to the padding target. Each record's
// header follows its own header's `gameVersion` and its body the gene's own `version`; gene
// numbers come from the records, and genes made in memory are numbered per type and subtype.
// Trailing bytes a lenient parse kept are written only on request. A genome version other
// than 1, 2 or 3 fails with ovicraft::Exception.
bytes::Bytes compile(const Genome& genome);  // pads versions 1 and 2 only
bytes::Bytes compile(const Genome& genome, bool pad, bool writeUnexpectedTrailingData = false);

// The same, appended to `writer`; the padding target counts from where this genome starts.
bytes::ByteStreamWriterEx& compile(const Genome& genome, bytes::ByteStreamWriterEx& writer, bool pad = true,
                                   bool writeUnexpectedTrailingData = false);

// The length a padded file is given when `written` bytes end with "gend": the original size
// when it is larger, else the first of 10001, 20001, 36001, 48001 and 52001 above it, else the
// next multiple of 1000 (not below it) plus 1.
std::size_t paddingTarget(std::optional<std::int32_t> originalSize, std::size_t written);

}  // namespace ovicraft::genetics::GenomeCompiler
