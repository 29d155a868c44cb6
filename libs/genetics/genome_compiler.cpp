/*
 * Serialises a genome into bytes: a version header, the gene records in order, an end marker and
 * optional zero padding. The compile overloads funnel into the one that takes a writer, which
 * drives a GenomeRecordWriter through construction, one write per gene, then end. The record
 * writer keeps running counts per type and subtype, so records must go through it in genome order.
 */
#include "genetics/genome_compiler.hpp"

#include <array>
#include <span>
#include <string>

#include "errors/exception.hpp"

namespace ovicraft::genetics {

GenomeRecordWriter::GenomeRecordWriter(bytes::ByteStreamWriterEx& writer, std::int32_t version,
                                       bool writeUnexpectedTrailingData)
    : writer_(writer), start_(writer.size()), writeUnexpectedTrailingData_(writeUnexpectedTrailingData) {
    // Must come before the header, whose version is a single ASCII digit: version 3 gives "dna3",
    // while version 1 has no header.
    if (version < 1 || version > 3) {
        throw Exception("Genome version is invalid. Expected integer 1..3; Found: <" + std::to_string(version) + ">");
    }
    if (version > 1) writer.write(std::array<std::uint8_t, 4>{'d', 'n', 'a', static_cast<std::uint8_t>('0' + version)});
}

void GenomeRecordWriter::writeAsRead(bytes::ByteSpan record, const Boxed<std::vector<bytes::Bytes>>& trailing) {
    // Counted like any record, so that a gene made in memory after it is numbered alike.
    ++runningIndex_[(record[0] & 15) * 16 + (record[1] & 15)];
    writer_.writeUInt32BE(GeneConstants::GENE_MARKER);
    writer_.write(record);
    writeTrailing(trailing);
}

void GenomeRecordWriter::writeTrailing(const Boxed<std::vector<bytes::Bytes>>& trailing) {
    if (!writeUnexpectedTrailingData_ || !trailing) return;
    for (const auto& stray : *trailing) writer_.write(stray);
}

bytes::ByteStreamWriterEx& GenomeRecordWriter::end(std::optional<std::int32_t> originalSize, bool pad) {
    writer_.writeUInt32BE(GeneConstants::GEND_MARKER);
    if (pad) {
        // Counts from where this genome began, header and end marker included, so bytes already in
        // the writer don't affect the padding.
        const auto written = writer_.size() - start_;
        const auto target = GenomeCompiler::paddingTarget(originalSize, written);
        if (target > written) writer_.write(bytes::Bytes(target - written, 0));
    }
    return writer_;
}

namespace GenomeCompiler {

// Files of the first two games were padded with zeros after "gend": to the length they had
// when read, else to the first of the usual sizes, else to the next thousand and one.
std::size_t paddingTarget(std::optional<std::int32_t> originalSize, std::size_t written) {
    const std::size_t original = originalSize && *originalSize > 0 ? static_cast<std::size_t>(*originalSize) : 1;
    if (original > written) return original;
    for (const std::size_t size : {10001, 20001, 36001, 48001, 52001}) {
        if (size > written) return size;
    }
    // Stays above the written length even on an exact thousand: 53000 and 52001 both give 53001,
    // 53001 gives 54001.
    return (written + 999) / 1000 * 1000 + 1;
}

bytes::Bytes compile(const Genome& genome) { return compile(genome, genome.version != 3); }

bytes::Bytes compile(const Genome& genome, bool pad, bool writeUnexpectedTrailingData) {
    // The test for a positive size keeps a negative one from being cast to a huge length.
    bytes::ByteStreamWriterEx writer(genome.originalSize.value_or(0) > 0
                                         ? static_cast<std::size_t>(*genome.originalSize) + 16
                                         : genome.genes.size() * 64 + 16);
    compile(genome, writer, pad, writeUnexpectedTrailingData);
    return writer.takeBytes();
}

bytes::ByteStreamWriterEx& compile(const Genome& genome, bytes::ByteStreamWriterEx& writer, bool pad,
                                   bool writeUnexpectedTrailingData) {
    GenomeRecordWriter records(writer, genome.version, writeUnexpectedTrailingData);
    for (const auto& gene : genome.genes) records.write(gene);
    return records.end(genome.originalSize, pad);
}

}  // namespace GenomeCompiler

}  // namespace ovicraft::genetics
