/*
 * Gathers each pair in a two-byte body and writes it in one call, passing the whole struct so that
 * `reverse` goes along.
 */
#include "genetics/gene_pairs.hpp"

#include "genetics/body_bytes.hpp"

namespace ovicraft::genetics {

void ChemicalAmount::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<2>().pair(*this).writeTo(writer);
}

void LobeNeuron::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<2>().pair(*this).writeTo(writer);
}

}  // namespace ovicraft::genetics
