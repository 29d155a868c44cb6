#include "genetics/genome_compiler.hpp"

#include <array>
#include <span>
#include <string>

#include "errors/exception.hpp"

namespace ovicraft::genetics::GenomeCompiler {

namespace {

// One gene record: marker, type, subtype, number and header in one write (the header's last
// two bytes exist only in the layouts of the later versions), then the body.
template <class Member>
void writeRecord(bytes::ByteStreamWriterEx& writer, const Member& gene, std::uint8_t runningNumber,
                 bool writeUnexpectedTrailingData) {
    const auto& header = gene.geneHeader;
    std::array<std::uint8_t, 12> head{'g',
                                      'e',
                                      'n',
                                      'e',
                                      gene.geneType,
                                      gene.geneSubType,
                                      gene.geneIndexOfType.value_or(runningNumber),
                                      header.generation,
                                      header.switchOnTimeInt,
                                      header.flags.toByte()};
    std::size_t length = 10;
    if (header.gameVersion > 1) head[length++] = header.mutationWeighting.value_or(255);
    if (header.gameVersion > 2) head[length++] = header.geneVariant.value_or(0);
    writer.write(std::span(head).first(length));
    gene.writeData(writer);
    if (writeUnexpectedTrailingData && gene.unexpectedInvalidTrailingData) {
        for (const auto& stray : *gene.unexpectedInvalidTrailingData) writer.write(stray);
    }
}

}  // namespace

// Files of the first two games were padded with zeros after "gend": to the length they had
// when read, else to the first of the usual sizes, else to the next thousand and one.
std::size_t paddingTarget(std::optional<std::int32_t> originalSize, std::size_t written) {
    const std::size_t original = originalSize && *originalSize > 0 ? static_cast<std::size_t>(*originalSize) : 1;
    if (original > written) return original;
    for (const std::size_t size : {10001, 20001, 36001, 48001, 52001}) {
        if (size > written) return size;
    }
    return (written + 999) / 1000 * 1000 + 1;
}

bytes::Bytes compile(const Genome& genome) { return compile(genome, genome.version != 3); }

bytes::Bytes compile(const Genome& genome, bool pad, bool writeUnexpectedTrailingData) {
    bytes::ByteStreamWriterEx writer(genome.originalSize.value_or(0) > 0
                                         ? static_cast<std::size_t>(*genome.originalSize) + 16
                                         : genome.genes.size() * 64 + 16);
    compile(genome, writer, pad, writeUnexpectedTrailingData);
    return writer.bytes();
}

bytes::ByteStreamWriterEx& compile(const Genome& genome, bytes::ByteStreamWriterEx& writer, bool pad,
                                   bool writeUnexpectedTrailingData) {
    if (genome.version < 1 || genome.version > 3) {
        throw Exception("Genome version is invalid. Expected integer 1..3; Found: <" +
                        std::to_string(genome.version) + ">");
    }
    const auto start = writer.size();
    if (genome.version > 1) {
        writer.write(std::array<std::uint8_t, 4>{'d', 'n', 'a', static_cast<std::uint8_t>('0' + genome.version)});
    }
    // Types and subtypes of the gene family are all below 16.
    std::array<int, 16 * 16> runningIndex{};
    for (const auto& gene : genome.genes) {
        gene.visit([&](const auto& member) {
            const int index = runningIndex[(member.geneType & 15) * 16 + (member.geneSubType & 15)]++;
            writeRecord(writer, member, static_cast<std::uint8_t>(index), writeUnexpectedTrailingData);
        });
    }
    writer.writeUInt32BE(GeneConstants::GEND_MARKER);
    if (pad) {
        const auto written = writer.size() - start;
        const auto target = paddingTarget(genome.originalSize, written);
        if (target > written) writer.write(bytes::Bytes(target - written, 0));
    }
    return writer;
}

}  // namespace ovicraft::genetics::GenomeCompiler
