/*
 * Makes edited copies of a genus gene, checks it and writes its body. The moniker setters fill in
 * or refuse their text through one helper, while checkInvariants measures the strings already
 * stored, since the public fields can also be set directly. The body holds genus, mum and dad with
 * nothing between them, so only the version's width tells where dad begins.
 */
#include "genetics/genus_gene.hpp"


#include "genetics/text_field.hpp"
#include "genetics/genome_exceptions.hpp"
#include "text/string_util.hpp"

namespace ovicraft::genetics {

namespace {

std::string moniker(std::optional<std::string_view> text, std::size_t width, std::string_view which) {
    if (!text || text::isBlank(*text)) return std::string(width, '?');
    // Counts characters, not bytes: 32 bytes that include one two-byte UTF-8 letter make 31
    // characters and are refused.
    const auto length = detail::characterCount(*text);
    if (length != width) {
        throw GeneFormatException("Invalid " + std::string(which) + " moniker length. Expected length: " +
                                  std::to_string(width) + "; Found: " + std::to_string(length));
    }
    return std::string(*text);
}

}  // namespace

GenusGene GenusGene::withGenus(std::uint8_t value) const {
    auto copy = editedCopy(*this);
    copy.genus = value;
    return copy;
}

GenusGene GenusGene::withMum(std::optional<std::string_view> text) const {
    auto copy = editedCopy(*this);
    copy.mum = moniker(text, monikerWidth(version), "MUM");
    return copy;
}

GenusGene GenusGene::withDad(std::optional<std::string_view> text) const {
    auto copy = editedCopy(*this);
    copy.dad = moniker(text, monikerWidth(version), "DAD");
    return copy;
}

void GenusGene::checkInvariants() const {
    // The default monikers are 32 characters long, so a gene whose version is not 3 fails here
    // until both are replaced.
    const auto width = monikerWidth(version);
    const auto mumLength = detail::characterCount(mum);
    const auto dadLength = detail::characterCount(dad);
    if (mumLength != width || dadLength != width) {
        throw GeneFormatException("Invalid parent moniker length. Expected " + std::to_string(width) +
                                  "; Found: " + std::to_string(mumLength) + " and " + std::to_string(dadLength));
    }
}

void GenusGene::writeData(bytes::ByteStreamWriterEx& writer) const {
    writer.writeUInt8(genus);
    writer.writeStringWithCreaturesEncoding(mum);
    writer.writeStringWithCreaturesEncoding(dad);
}

}  // namespace ovicraft::genetics
