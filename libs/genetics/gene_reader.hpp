#pragma once

#include <cstdint>

#include "bytes/byte_stream_reader_ex.hpp"
#include "genetics/gene.hpp"
#include "genetics/gene_arena.hpp"

namespace ovicraft::genetics::detail {

// Reads one gene record from just after its "gene" marker: type, subtype, number, header
// and body in the layout of `version`, keeping the gene in `arena`. Part of the parser, not of
// the records' public face.
Gene readGeneRecord(bytes::ByteStreamReaderEx& reader, std::int32_t version, std::int32_t geneIndex,
                    GeneArena& arena);

}  // namespace ovicraft::genetics::detail
