#pragma once

#include <cstdint>

#include "bytes/byte_stream_reader_ex.hpp"
#include "genetics/gene.hpp"

namespace ovicraft::genetics::detail {

// Reads one gene record from just after its "gene" marker: type, subtype, number, header
// and body in the layout of `version`. Part of the parser, not of the records' public face.
Gene readGeneRecord(bytes::ByteStreamReaderEx& reader, std::int32_t version, std::int32_t geneIndex);

}  // namespace ovicraft::genetics::detail
