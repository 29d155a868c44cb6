#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bytes/byte_stream_writer_ex.hpp"
#include "bytes/bytes.hpp"
#include "genetics/genome.hpp"

namespace ovicraft::genetics {

namespace GenomeCompiler {

// Writes a genome file: the "dna" header (none for version 1), every gene record in list
// order, "gend", then, when `pad` is true, zero bytes up to the padding target. Each record's
// header follows its own header's `gameVersion` and its body the gene's own `version`; gene
// numbers come from the records, and genes made in memory are numbered per type and subtype.
// Trailing bytes a lenient parse kept are written only on request. A genome version other
// than 1, 2 or 3 fails with ovicraft::Exception.
bytes::Bytes compile(const Genome& genome);  // pads versions 1 and 2 only
bytes::Bytes compile(const Genome& genome, bool pad, bool writeUnexpectedTrailingData = false);

// The same, appended to `writer`; the padding target counts from where this genome starts.
bytes::ByteStreamWriterEx& compile(const Genome& genome, bytes::ByteStreamWriterEx& writer, bool pad = true,
                                   bool writeUnexpectedTrailingData = false);

// The length a padded file is given when `written` bytes end with "gend": the original size
// when it is larger, else the first of 10001, 20001, 36001, 48001 and 52001 above it, else the
// next multiple of 1000 (not below it) plus 1.
std::size_t paddingTarget(std::optional<std::int32_t> originalSize, std::size_t written);

}  // namespace GenomeCompiler

// Writes a genome file record by record, exactly as GenomeCompiler::compile does, for a
// caller that changes some genes on the way: the changed members are written as they are,
// without building a changed genome (and a shared record for every gene) first.
class GenomeRecordWriter {
public:
    // Writes the header of `version`; a version other than 1, 2 or 3 fails with ovicraft::Exception.
    GenomeRecordWriter(bytes::ByteStreamWriterEx& writer, std::int32_t version, bool writeUnexpectedTrailingData);

    // A parsed gene kept as it was read is written from its bytes, without being decoded.
    void write(const Gene& gene) {
        if (const auto record = gene.recordAsRead(); !record.empty()) {
            writeAsRead(record, gene.unexpectedInvalidTrailingData());
        } else {
            gene.visit([this](const auto& member) { write(member); });
        }
    }

    // One record: marker, type, subtype, number and header in one write (the header's last
    // two bytes exist only in the layouts of the later versions), then the body.
    template <GeneMember Member>
    void write(const Member& gene) {
        const auto& header = gene.geneHeader;
        // Types and subtypes of the gene family are all below 16.
        const int running = runningIndex_[(gene.geneType & 15) * 16 + (gene.geneSubType & 15)]++;
        std::array<std::uint8_t, 12> head{'g',
                                          'e',
                                          'n',
                                          'e',
                                          gene.geneType,
                                          gene.geneSubType,
                                          gene.geneIndexOfType.value_or(static_cast<std::uint8_t>(running)),
                                          header.generation,
                                          header.switchOnTimeInt,
                                          header.flags.toByte()};
        std::size_t length = 10;
        if (header.gameVersion > 1) head[length++] = header.mutationWeighting.value_or(255);
        if (header.gameVersion > 2) head[length++] = header.geneVariant.value_or(0);
        writer_.write(std::span(head).first(length));
        gene.writeData(writer_);
        writeTrailing(gene.unexpectedInvalidTrailingData);
    }

    // Writes "gend" and, when `pad` is true, zero bytes up to the padding target counted from
    // where the header was written.
    bytes::ByteStreamWriterEx& end(std::optional<std::int32_t> originalSize, bool pad);

private:
    // The marker, then the record from its type byte on, numbered as it was read.
    void writeAsRead(bytes::ByteSpan record, const Boxed<std::vector<bytes::Bytes>>& trailing);
    void writeTrailing(const Boxed<std::vector<bytes::Bytes>>& trailing);

    bytes::ByteStreamWriterEx& writer_;
    std::size_t start_;
    bool writeUnexpectedTrailingData_;
    // The next number of each (type, subtype) pair, for genes made in memory without one.
    std::array<int, 16 * 16> runningIndex_{};
};

}  // namespace ovicraft::genetics
