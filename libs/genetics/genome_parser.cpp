#include "genetics/genome_parser.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "genetics/gene_reader.hpp"
#include "genetics/genome_exceptions.hpp"

namespace ovicraft::genetics {

namespace detail {

// The walk over the gene records, from just after the header to "gend" (and one pass beyond).
class GenomeWalk {
public:
    GenomeWalk(bytes::ByteStreamReaderEx& reader, std::int32_t version, ParseMode mode, ParseNotes& notes)
        : reader_(reader),
          version_(version),
          lenient_(mode == ParseMode::Lenient),
          notes_(notes),
          arena_(reader.toByteArray()) {}

    std::vector<Gene> run() {
        // Most gene records take 14 to 30 bytes and a few several hundred: one slot per 32
        // bytes (up to a bound, for huge inputs of stray bytes) spares most regrowths.
        genes_.reserve(std::min<std::size_t>(reader_.size() / 32, 1 << 16));
        bool endReached = false;
        while (true) {
            if (!endReached) keepRecordsAsRead();
            const auto offset = reader_.offsetToNextTokenOrNull(
                {GeneConstants::GENE_MARKER, GeneConstants::GEXT_MARKER, GeneConstants::GEND_MARKER});
            if (!lenient_ && !endReached && offset != 0) failStep();
            if (!offset) {
                if (!endReached) noteMissingEnd();
                break;
            }
            if (*offset > 0) keepStrayBytes(reader_.bytesView(static_cast<std::size_t>(*offset)), endReached);
            if (endReached) break;
            const auto marker = token(reader_.bytesView(4));
            if (marker == GeneConstants::GENE_MARKER) {
                readGene();
            } else if (marker == GeneConstants::GEXT_MARKER) {
                // Only a pigment gene owns an extension, and it reads its own; any other is stray.
                if (genes_.empty()) throw GenomeParseException("Gene extra data (GEXT) found before any gene");
            } else {
                endReached = true;
            }
        }
        return std::move(genes_);
    }

private:
    static std::uint32_t token(bytes::ByteSpan four) {
        return (static_cast<std::uint32_t>(four[0]) << 24) | (static_cast<std::uint32_t>(four[1]) << 16) |
               (static_cast<std::uint32_t>(four[2]) << 8) | four[3];
    }

    // The common case, without the reader's general walk: the run of whole records from where
    // the walk stands that can be kept undecoded. Stops at anything else and leaves the walk there.
    void keepRecordsAsRead() {
        const auto file = arena_.file();
        const auto position = reader_.position();
        if (position < 0 || static_cast<std::size_t>(position) > file.size()) return;
        auto at = static_cast<std::size_t>(position);
        std::size_t length = 0;
        while (file.size() - at >= 4 && token(file.subspan(at, 4)) == GeneConstants::GENE_MARKER) {
            auto gene = keepRecordAsRead(arena_, at + 4, version_, static_cast<std::int32_t>(genes_.size()), length);
            if (!gene) break;
            genes_.push_back(std::move(*gene));
            ++readPerMember_[genes_.back().memberIndex()];
            at += 4 + length;
        }
        reader_.setPosition(static_cast<std::int64_t>(at));
    }

    void readGene() {
        genes_.push_back(readGeneRecord(reader_, version_, static_cast<std::int32_t>(genes_.size()), arena_));
        ++readPerMember_[genes_.back().memberIndex()];
    }

    void keepStrayBytes(bytes::ByteSpan stray, bool afterEnd) {
        if (!afterEnd) (genes_.empty() ? notes_.junkBeforeFirstGene : notes_.strayBytes) += stray.size();
        if (!genes_.empty()) genes_.back().appendUnexpectedTrailingData(stray);
    }

    void noteMissingEnd() {
        notes_.endMarkerMissing = true;
        const auto position = static_cast<std::size_t>(std::max<std::int64_t>(reader_.position(), 0));
        notes_.unreadTail = reader_.size() > position ? reader_.size() - position : 0;
    }

    [[noreturn]] void failStep() {
        // Too few bytes left for any marker: the reader's own failure tells how many.
        if (!reader_.hasBytes(4)) reader_.bytesView(4);
        std::string typeName = "null";
        std::string subtypeName = "null";
        int count = 0;
        if (!genes_.empty()) {
            const auto& previous = genes_.back();
            typeName = previous.typeName();
            subtypeName = previous.subtypeName();
            count = readPerMember_[previous.memberIndex()];
        }
        if (count < 2) {
            throw InvalidGeneHeaderSequenceException("Header failed after first time reading gene of type: " +
                                                     typeName + "::" + subtypeName + "]; ");
        }
        throw InvalidGeneHeaderSequenceException("Header failed after gene: " + typeName + "::" + subtypeName +
                                                 "]; Count of Gene: " + std::to_string(count));
    }

    bytes::ByteStreamReaderEx& reader_;
    std::int32_t version_;
    bool lenient_;
    ParseNotes& notes_;
    GeneArena arena_;
    std::vector<Gene> genes_;
    std::array<int, std::variant_size_v<GeneVariant>> readPerMember_{};
};

}  // namespace detail

namespace {

// "gene" opens a version-1 file, which has no header; "dna" and a digit name the version.
std::int32_t readVersion(bytes::ByteStreamReaderEx& reader) {
    reader.setPosition(0);
    const auto magic = reader.string(4);
    if (magic == "gene") {
        reader.setPosition(0);
        return GeneConstants::C1_VERSION;
    }
    if (magic.starts_with("dna")) {
        const auto digit = magic.substr(3);
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') {
            throw IllegalArgumentException("Char " + digit + " is not a decimal digit");
        }
        return digit[0] - '0';
    }
    throw InvalidGenomeFileHeaderException(
        "Invalid genome header sequence. Expected <gene>, <dna2> or <dna3>; Found: " + magic);
}

}  // namespace

namespace GenomeParser {

Genome parseGenome(bytes::ByteSpan bytes, ParseMode mode) { return parseGenomeWithNotes(bytes, mode).genome; }

Genome parseGenome(bytes::ByteStreamReaderEx& reader, ParseMode mode) {
    return parseGenomeWithNotes(reader, mode).genome;
}

NotedGenome parseGenomeWithNotes(bytes::ByteSpan bytes, ParseMode mode) {
    auto reader = bytes::ByteStreamReaderEx::view(bytes);
    return parseGenomeWithNotes(reader, mode);
}

NotedGenome parseGenomeWithNotes(bytes::ByteStreamReaderEx& reader, ParseMode mode) {
    NotedGenome result;
    auto& genome = result.genome;
    genome.version = readVersion(reader);
    genome.genes = detail::GenomeWalk(reader, genome.version, mode, result.notes).run();
    genome.originalSize = static_cast<std::int32_t>(reader.size());
    return result;
}

}  // namespace GenomeParser

}  // namespace ovicraft::genetics
