/*
 * Makes edited copies of an appearance gene, leaving the original unchanged, and writes its body
 * bytes.
 */
#include "genetics/appearance_gene.hpp"

#include "genetics/body_bytes.hpp"

namespace ovicraft::genetics {

AppearanceGene AppearanceGene::withPart(std::uint8_t value) const {
    auto copy = editedCopy(*this);
    copy.part = value;
    return copy;
}

AppearanceGene AppearanceGene::withBreed(char32_t value) const {
    auto copy = editedCopy(*this);
    copy.breed = value;
    return copy;
}

AppearanceGene AppearanceGene::withSpecies(std::uint8_t value) const {
    auto copy = editedCopy(*this);
    copy.genus = value;
    return copy;
}

void AppearanceGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<3> body;
    // The breed is written as its distance from the version's base: 'c' in version 2 gives 2. The
    // mask wraps characters below the base, so '`' gives 0xFF.
    body.u8(part).u8(static_cast<std::uint8_t>((breed - breedBase(version)) & 0xFF));
    if (version > 1) body.u8(genus);
    body.writeTo(writer);
}

}  // namespace ovicraft::genetics
