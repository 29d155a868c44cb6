/*
 * Writes the creature genes' bodies and guards the values that could break their layout. Arrays of
 * fixed count are replaced through with methods that return an edited copy, the pose string is
 * checked against the genome version by checkInvariants, and pigment extension values are
 * range-checked before they are narrowed to bytes. The writeData methods do no such checking and
 * write the fields as they stand.
 */
#include "genetics/creature_genes.hpp"

#include "genetics/text_field.hpp"
#include "genetics/body_bytes.hpp"
#include "genetics/fixed_count.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics {

CreatureStimulusGene CreatureStimulusGene::withDriveAmounts(std::span<const StimulusDrive> values) const {
    auto copy = editedCopy(*this);
    copy.driveAmounts = detail::exactly<4>(values, "Invalid number of Stimulus drive amounts. Expected: 4; Found: ");
    return copy;
}

void CreatureStimulusGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    int flags = (modulate ? 1 : 0) | (addOffset ? 2 : 0) | (whenAsleep ? 4 : 0);
    for (std::size_t i = 0; i < driveAmounts.size(); ++i) {
        // Drive i uses bit 16 << i, that is 16, 32, 64 and 128, so four drives fill the upper half
        // of the byte. Asleep with drives 0 and 2 silent gives 4 + 16 + 64 = 84.
        if (driveAmounts[i].silent) flags |= 16 << i;
    }
    detail::BodyBytes<13> body;
    body.raw(std::array{stimulus, significance, sensoryNeuron, intensity}).u8(static_cast<std::uint8_t>(flags));
    for (const auto& entry : driveAmounts) body.u8(entry.drive).u8(entry.amount);
    body.writeTo(writer);
}

void PoseGene::checkInvariants() const {
    // Version 3 needs 16 characters and version 2 needs 15, so the default pose of 16 passes only
    // above version 2.
    const auto width = poseWidth(version);
    const auto length = detail::characterCount(pose);
    if (length != width) {
        throw GeneFormatException("Invalid pose length. Expected " + std::to_string(width) +
                                  "; Found: " + std::to_string(length) + "; Pose: " + pose);
    }
}

void PoseGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    writer.writeUInt8(poseNumber);
    writer.writeStringWithCreaturesEncoding(pose);
}

GaitGene GaitGene::withGait(std::span<const std::uint8_t> values) const {
    if (values.size() > 8) {
        throw GeneFormatException("Invalid gait length. Expected 8; Found: " + std::to_string(values.size()));
    }
    auto copy = editedCopy(*this);
    // Cleared first, because a shorter span overwrites only the front: three values leave the
    // other five at 0 instead of the old gait's numbers.
    copy.gait = {};
    std::copy(values.begin(), values.end(), copy.gait.begin());
    return copy;
}

void GaitGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<9>().u8(drive).raw(gait).writeTo(writer);
}

InstinctGene InstinctGene::withLobeNeurons(std::span<const LobeNeuron> values) const {
    auto copy = editedCopy(*this);
    copy.lobeNeurons =
        detail::exactly<3>(values, "Invalid number of lobe neurons in instinct gene. Expected: 3; Found: ");
    return copy;
}

void InstinctGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<9>()
        .pair(lobeNeurons[0])
        .pair(lobeNeurons[1])
        .pair(lobeNeurons[2])
        .raw(std::array{action, drive, level})
        .writeTo(writer);
}

PigmentGeneExtension PigmentGeneExtension::make(std::int32_t rotation, std::int32_t swap) {
    // Tested on the 32-bit values, since after the cast 256 would pass as 0.
    const bool rotationOut = rotation < 0 || rotation > 255;
    const bool swapOut = swap < 0 || swap > 255;
    if (rotationOut && swapOut) {
        throw GeneFormatException("Rotation and swap must be between 0..255. Found (rotation=" +
                                  std::to_string(rotation) + "; swap=" + std::to_string(swap));
    }
    if (rotationOut) throw GeneFormatException("Rotation must be between 0..255. Found " + std::to_string(rotation));
    if (swapOut) throw GeneFormatException("Swap must be between 0..255. Found " + std::to_string(swap));
    return {static_cast<std::uint8_t>(rotation), static_cast<std::uint8_t>(swap)};
}

void PigmentGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    // Holds 2 bytes without the extension and 8 with it: the two fields, the four-byte marker,
    // then rotation and swap.
    detail::BodyBytes<8> body;
    body.u8(color).u8(amount);
    if (extensionData) body.raw(std::array<std::uint8_t, 4>{'g', 'e', 'x', 't'}).u8(extensionData->rotation).u8(extensionData->swap);
    body.writeTo(writer);
}

void PigmentBleedGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<2>().u8(rotation).u8(swap).writeTo(writer);
}

FacialExpressionGene FacialExpressionGene::withDrives(std::span<const ChemicalAmount> values) const {
    auto copy = editedCopy(*this);
    copy.drives = detail::exactly<4>(
        values, "Invalid drive amount count in Facial Expression gene. Expected: 4; Found: ");
    return copy;
}

void FacialExpressionGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<11> body;
    // Expression 258 goes out as 2, 1; with the weight and four pairs the body has 11 bytes.
    body.u16LittleEndian(expressionNumber).u8(weight);
    for (const auto& entry : drives) body.pair(entry);
    body.writeTo(writer);
}

}  // namespace ovicraft::genetics
