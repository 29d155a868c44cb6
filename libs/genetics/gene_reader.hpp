#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bytes/byte_stream_reader_ex.hpp"
#include "genetics/gene.hpp"
#include "genetics/gene_arena.hpp"

namespace ovicraft::genetics::detail {

// Reads one gene record from just after its "gene" marker: type, subtype, number, header
// and body in the layout of `version`, keeping the gene in `arena`. Part of the parser, not of
// the records' public face.
Gene readGeneRecord(bytes::ByteStreamReaderEx& reader, std::int32_t version, std::int32_t geneIndex,
                    GeneArena& arena);

// The common case without the reader: keeps the record that starts at `offset` of the arena's
// copy of the file (just after its marker) undecoded when all of it is there, its kind is
// known, its length fixed and its member writes it back unchanged; sets `length` to its
// length. Nothing otherwise, and the record is then read by readGeneRecord, which fails or
// decodes it at once.
std::optional<Gene> keepRecordAsRead(GeneArena& arena, std::size_t offset, std::int32_t version,
                                     std::int32_t geneIndex, std::size_t& length);

}  // namespace ovicraft::genetics::detail
