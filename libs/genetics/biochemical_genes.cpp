/*
 * Turns the biochemical genes into their body bytes and makes edited copies of them. The writeData
 * methods gather the fields in stored order in a BodyBytes buffer sized to the whole body and
 * flush it with one write; the half-life table is already a byte array and goes to the writer
 * directly. The with methods leave their own gene unchanged and put a count-checked array into a
 * copy.
 */
#include "genetics/biochemical_genes.hpp"

#include "genetics/body_bytes.hpp"
#include "genetics/fixed_count.hpp"

namespace ovicraft::genetics {

void BiochemicalReceptorGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    // Seven plain bytes and the flag byte fill the capacity of 8. With inverted and digital both
    // set, the flag byte is 1 | 2 = 3.
    detail::BodyBytes<8>()
        .raw(std::array{organ, tissue, locus, chemical, threshold, nominal, gain})
        .u8(static_cast<std::uint8_t>((inverted ? 1 : 0) | (digital ? 2 : 0)))
        .writeTo(writer);
}

void BiochemicalEmitterGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    // Clear and invert without digital give a flag byte of 1 | 4 = 5.
    detail::BodyBytes<8>()
        .raw(std::array{organ, tissue, locus, chemical, threshold, rate, gain})
        .u8(static_cast<std::uint8_t>((clear ? 1 : 0) | (digital ? 2 : 0) | (invert ? 4 : 0)))
        .writeTo(writer);
}

BiochemicalReactionGene BiochemicalReactionGene::withFrom(std::span<const ChemicalAmount> values) const {
    auto copy = editedCopy(*this);
    copy.from = detail::exactly<2>(values, "Invalid reactants count. Expected: 2; Found: ");
    return copy;
}

BiochemicalReactionGene BiochemicalReactionGene::withTo(std::span<const ChemicalAmount> values) const {
    auto copy = editedCopy(*this);
    copy.to = detail::exactly<2>(values, "Invalid output count. Expected: 2; Found: ");
    return copy;
}

void BiochemicalReactionGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    // Four pairs of two bytes and the rate make 9.
    detail::BodyBytes<9>().pair(from[0]).pair(from[1]).pair(to[0]).pair(to[1]).u8(rate).writeTo(writer);
}

BiochemicalHalfLivesGene BiochemicalHalfLivesGene::withHalfLives(std::span<const std::uint8_t> values) const {
    auto copy = editedCopy(*this);
    copy.halfLives = detail::exactly<256>(values, "Invalid number of chemical half-lives. Expected: 256; Found: ");
    return copy;
}

void BiochemicalHalfLivesGene::writeData(bytes::ByteStreamWriterEx& writer) const { writer.write(halfLives); }

void BiochemicalInitialConcentrationGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<2>().pair(initialConcentration).writeTo(writer);
}

NeuroEmitterGene NeuroEmitterGene::withLobeNeuron(std::span<const LobeNeuron> values) const {
    auto copy = editedCopy(*this);
    copy.lobeNeuron = detail::exactly<3>(values, "NeuroEmitter expects 3 lobe neuron pairs. Found: ");
    return copy;
}

NeuroEmitterGene NeuroEmitterGene::withChemicals(std::span<const ChemicalAmount> values) const {
    auto copy = editedCopy(*this);
    copy.chemicals = detail::exactly<4>(values, "NeuroEmitter expects 4 chemical amounts. Found: ");
    return copy;
}

void NeuroEmitterGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    // Three pairs, the rate and four entries make 6 + 1 + 8 = 15 bytes; the rate sits between the
    // two arrays.
    detail::BodyBytes<15> body;
    for (const auto& pair : lobeNeuron) body.pair(pair);
    body.u8(rate);
    for (const auto& entry : chemicals) body.pair(entry);
    body.writeTo(writer);
}

}  // namespace ovicraft::genetics
