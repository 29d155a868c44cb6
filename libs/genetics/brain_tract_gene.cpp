/*
 * Checks and writes the gene that links two lobes. The numbers are gathered in a buffer while the
 * two lobe identifiers go straight to the writer, so writeData alternates between the two. It does
 * not test the identifiers itself; checkInvariants does that.
 */
#include "genetics/brain_tract_gene.hpp"

#include "genetics/text_field.hpp"
#include "genetics/body_bytes.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics {

void BrainTractGene::checkInvariants() const {
    if (const auto length = detail::characterCount(sourceLobe); length != 4) {
        throw GeneFormatException("Brain tract gene Source lobe id must be four letters; Length: " +
                                  std::to_string(length));
    }
    if (const auto length = detail::characterCount(destinationLobe); length != 4) {
        throw GeneFormatException("Brain tract gene destination lobe id must be four letters; Length: " +
                                  std::to_string(length));
    }
}

void BrainTractGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    detail::BodyBytes<118> body;
    // The buffer has to be flushed before each identifier, or the numbers would land after it.
    // Each flush also empties it, so the capacity only has to hold the longest stretch: 6 + 5 + 5
    // + two rules of 48 = 112 bytes.
    body.u16LittleEndian(updateTime).writeTo(writer);
    writer.writeStringWithCreaturesEncoding(sourceLobe);
    body.u16LittleEndian(sourceLobeLowerBounds)
        .u16LittleEndian(sourceLobeUpperBounds)
        .u16LittleEndian(sourceLobeConnectionsCount)
        .writeTo(writer);
    writer.writeStringWithCreaturesEncoding(destinationLobe);
    body.u16LittleEndian(destinationLobeLowerBounds)
        .u16LittleEndian(destinationLobeUpperBounds)
        .u16LittleEndian(destinationLobeConnectionCount)
        .raw(std::array{migrates, randomConnectionsCount, sourceVar, destVar, initRuleAlways})
        .raw(spare)
        .rule(initializeRule)
        .rule(updateRule)
        .writeTo(writer);
}

}  // namespace ovicraft::genetics
