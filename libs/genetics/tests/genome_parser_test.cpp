/*
 * Feeds hand-built genome bytes to the parser in strict and lenient mode, checks the genes, notes
 * or exact failure text that come back, then compiles what parsed and compares the bytes. The
 * expected offsets can be worked out by counting: a version-3 file has a 4-byte header, a record
 * adds 12 bytes before its body, and an Organ body has 5. Some inputs also go to the fuzz corpus
 * through seed. The last test sweeps the prefixes of a full genome and uses isParseFailure to tell
 * a proper refusal from any other exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "bytes/io_exception.hpp"
#include "genetics/genome_compiler.hpp"
#include "genetics/genome_exceptions.hpp"
#include "genetics/genome_parser.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "support/failure_of.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::genetics {
namespace {

using bytes::Bytes;
using fixtures::ascii;
using fixtures::concat;
using testing::failureOf;
using fixtures::GenomeBytes;
using GenomeParser::parseGenome;

// Exactly as long as the Organ layout, so the first Organ record of a version-3 file ends at
// offset 21 (4 + 12 + 5), which the failure texts below rely on.
const Bytes ORGAN_BODY{21, 22, 23, 24, 25};

// The fuzz target takes its mode from the first byte: odd is lenient.
void seed(const std::string& name, const Bytes& genome) {
    ovicraft::testing::writeFuzzSeed("fuzz_genome", name + "-strict", concat({{0}, genome}));
    ovicraft::testing::writeFuzzSeed("fuzz_genome", name + "-lenient", concat({{1}, genome}));
}

std::string kindName(const Gene& gene) { return std::string(gene.typeName()) + "::" + std::string(gene.subtypeName()); }

TEST(GenomeRoundTrip, EveryKindOfVersion3IsWrittenBackByteForByteInBothModes) {
    const auto file = fixtures::everyKindGenome(3);
    const auto& input = file.bytes();
    seed("every-kind-v3", input);
    const auto kinds = fixtures::everyKind(3);
    for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
        SCOPED_TRACE(mode == ParseMode::Lenient ? "lenient" : "strict");
        const auto genome = parseGenome(input, mode);
        EXPECT_EQ(genome.version, 3);
        EXPECT_EQ(genome.originalSize, static_cast<std::int32_t>(input.size()));
        // Fatal on a mismatch, since the loop below indexes kinds by a count that stays in range
        // only when the sizes agree.
        ASSERT_EQ(genome.size(), kinds.size() + 1);
        std::size_t kind = 0;
        for (std::size_t k = 0; k < genome.size(); ++k) {
            EXPECT_EQ(genome[k].geneIndex(), static_cast<std::int32_t>(k));
            EXPECT_EQ(kindName(genome[k]), kinds[kind].name);
            // The first Appearance gene (index of type 0) leaves kind where it is, so the second
            // is compared with the same sample; that second one, with index 1, moves it on. The
            // last gene takes kind to kinds.size(), which is not read any more.
            if (kindName(genome[k]) != "Creature::Appearance" || genome[k].geneIndexOfType() == 1) ++kind;
        }
        EXPECT_EQ(GenomeCompiler::compile(genome), input);
    }
}

// Files of the first two games are padded after "gend"; the default write pads to the size read.
TEST(GenomeRoundTrip, Versions1And2RoundTripInTheirOwnLayoutsWithTheirPadding) {
    for (const std::int32_t version : {1, 2}) {
        SCOPED_TRACE(version);
        const auto genome = fixtures::everyKindGenome(version);
        const auto kinds = fixtures::everyKind(version);
        auto input = genome.bytes();
        // The zeros stand after "gend", so the strict walk has to accept them too, and the
        // comparison below fails unless the writer restores all 10001 bytes.
        input.resize(10001, 0);
        seed("every-kind-v" + std::to_string(version), input);
        for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
            const auto parsed = parseGenome(input, mode);
            EXPECT_EQ(parsed.version, version);
            EXPECT_EQ(parsed.size(), kinds.size() + 1);
            EXPECT_TRUE(parsed[0].getIf<OldBrainLobeGene>() != nullptr);
            EXPECT_EQ(GenomeCompiler::compile(parsed), input);
        }
    }
}

TEST(GenomeParser, EmptyVersion3GenomeHasNoGenesAndWritesBackItsEightBytes) {
    const auto input = ascii("dna3gend");
    seed("empty-v3", input);
    const auto genome = parseGenome(input, ParseMode::Strict);
    EXPECT_EQ(genome.version, 3);
    EXPECT_EQ(genome.size(), 0u);
    EXPECT_EQ(genome.originalSize, 8);
    EXPECT_EQ(GenomeCompiler::compile(genome), input);
}

TEST(GenomeParser, ReadsFromOffsetZeroWhereverTheReaderStands) {
    auto reader = bytes::ByteStreamReaderEx(fixtures::everyKindGenome(3).bytes());
    // Offset 40 lies past the file header and the first gene's marker, so a parse starting there
    // could not give the same genome as the plain bytes do.
    reader.setPosition(40);
    EXPECT_EQ(parseGenome(reader, ParseMode::Strict), parseGenome(fixtures::everyKindGenome(3).bytes()));
}

TEST(GenomeParser, BadHeadersFailInBothModes) {
    struct Case {
        Bytes input;
        std::string failure;
    };
    // The checks go in order: four bytes must be there, they must be "gene" or start with "dna" in
    // exactly this case, and after "dna" must come a digit. So "dnx3" is refused as a header but
    // "dnax" for its digit. Byte 0xE9 is taken as the character U+00E9, which the message holds in
    // UTF-8 as C3 A9.
    const Case cases[] = {
        {{}, "NotEnoughBytesException: Not enough bytes. Expected 4; Found: 0 at 0"},
        {ascii("dna"), "NotEnoughBytesException: Not enough bytes. Expected 4; Found: 3 at 0"},
        {ascii("GENEgend"),
         "InvalidGenomeFileHeaderException: Invalid genome header sequence. Expected <gene>, <dna2> or <dna3>; "
         "Found: GENE"},
        {ascii("dnx3gend"),
         "InvalidGenomeFileHeaderException: Invalid genome header sequence. Expected <gene>, <dna2> or <dna3>; "
         "Found: dnx3"},
        {ascii("dnaxgend"), "IllegalArgumentException: Char x is not a decimal digit"},
        {concat({ascii("dna"), {0xE9}, ascii("gend")}), "IllegalArgumentException: Char \xC3\xA9 is not a decimal digit"},
    };
    for (const auto& c : cases) {
        for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
            EXPECT_EQ(failureOf([&] { parseGenome(c.input, mode); }), c.failure);
        }
    }
}

// The reader accepts any digit after "dna"; versions without a layout fail where a layout
// needs the version, and the writer refuses them.
TEST(GenomeParser, VersionsWithoutALayoutFailWhereTheLayoutMatters) {
    const auto empty = parseGenome(ascii("dna7gend"), ParseMode::Strict);
    EXPECT_EQ(empty.version, 7);
    EXPECT_EQ(failureOf([&] { GenomeCompiler::compile(empty); }),
              "Exception: Genome version is invalid. Expected integer 1..3; Found: <7>");

    // Version 0 sends a lobe to the old layout, which has no rule length for it.
    const auto lobe = concat({ascii("dna0gene"), {0, 0, 0, 1, 2, 3}, Bytes(9, 0), Bytes(200, 0)});
    // The 200 zero bytes at the end keep the lobe from running out of input first, so the failure
    // seen is the version's, and lenient mode does not soften it.
    EXPECT_EQ(failureOf([&] { parseGenome(lobe, ParseMode::Lenient); }),
              "GenomeParseException: Cannot determine SVRule length for Genome version 0");
}

TEST(GenomeParser, UnknownGeneKindsFailInBothModes) {
    struct Case {
        std::uint8_t type;
        std::uint8_t subType;
        std::string failure;
    };
    // Types run from 0 to 3; a larger one is refused with the offset of its type byte, 8 here (4
    // header bytes plus the 4 of the "gene" marker). A known type with an unknown subtype gets the
    // other message, which names both but no offset.
    const Case cases[] = {
        {4, 0, "GenomeParseException: Invalid gene type: 4 @ 8"},
        {255, 0, "GenomeParseException: Invalid gene type: 255 @ 8"},
        {0, 3, "GenomeParseException: Failed to understand gene type: Brain(0)->[3]"},
        {1, 6, "GenomeParseException: Failed to understand gene type: Biochemical(1)->[6]"},
        {2, 9, "GenomeParseException: Failed to understand gene type: Creature(2)->[9]"},
        {3, 1, "GenomeParseException: Failed to understand gene type: Organ(3)->[1]"},
    };
    for (const auto& c : cases) {
        const auto input = GenomeBytes(3).gene(c.type, c.subType, ORGAN_BODY).end().bytes();
        for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
            EXPECT_EQ(failureOf([&] { parseGenome(input, mode); }), c.failure);
        }
    }
}

// What the strict walk refuses and the lenient walk reads past.
TEST(GenomeParser, StrayBytesFailTheStrictWalkAndBecomeTrailingDataInTheLenientOne) {
    struct Case {
        std::string name;
        Bytes input;
        std::string strictFailure;
        std::size_t lenientGenes;
        std::vector<Bytes> firstGeneTrailing;  // empty: none kept
        Bytes writtenBack;                     // by the default write of the lenient parse
        ParseNotes notes;                      // what the lenient parse noticed
    };
    // Takes the builder by value and returns a copy with one Organ added, so each case extends its
    // own genome.
    const auto organ = [](GenomeBytes genome) { return genome.gene(3, 0, ORGAN_BODY); };
    const auto twoOrgans = organ(GenomeBytes(3)).gene(3, 0, ORGAN_BODY, 1).end().bytes();
    // Strict mode reads four bytes after a gene and expects a marker: "xyzg" or "abcd" is a bad
    // header, while "gen" or nothing at all is too few bytes. Lenient mode gives stray bytes to
    // the gene before them if another marker follows, and otherwise counts them as unreadTail. The
    // "gext" marker itself is not stray data, hence 2 and not 6. Bytes after the second gene
    // belong to that one, so the first keeps none.
    const Case cases[] = {
        {"between two genes", organ(GenomeBytes(3)).raw("xyz").gene(3, 0, ORGAN_BODY, 1).end().bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after first time reading gene of type: Organ::Organ]; ",
         2, {ascii("xyz")}, twoOrgans, {.strayBytes = 3}},
        {"after the second gene of a kind",
         organ(organ(GenomeBytes(3))).raw("xyz").gene(2, 7, {1, 2}).end().bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after gene: Organ::Organ]; Count of Gene: 2", 3, {},
         organ(organ(GenomeBytes(3))).gene(2, 7, {1, 2}).end().bytes(), {.strayBytes = 3}},
        {"before the first gene", organ(GenomeBytes(3).raw("junk")).end().bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after first time reading gene of type: null::null]; ", 1,
         {}, organ(GenomeBytes(3)).end().bytes(), {.junkBeforeFirstGene = 4}},
        {"gext after a gene that has no extension", organ(GenomeBytes(3)).raw("gext").raw(Bytes{1, 2}).end().bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after first time reading gene of type: Organ::Organ]; ",
         1, {{1, 2}}, organ(GenomeBytes(3)).end().bytes(), {.strayBytes = 2}},
        {"no end marker", organ(GenomeBytes(3)).bytes(),
         "NotEnoughBytesException: Not enough bytes. Expected 4; Found: 0 at 21", 1, {},
         organ(GenomeBytes(3)).end().bytes(), {.endMarkerMissing = true}},
        {"no end marker, stray bytes at the end", organ(GenomeBytes(3)).raw("abcdef").bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after first time reading gene of type: Organ::Organ]; ",
         1, {}, organ(GenomeBytes(3)).end().bytes(), {.endMarkerMissing = true, .unreadTail = 6}},
        {"cut inside the next gene's marker", organ(GenomeBytes(3)).raw("gen").bytes(),
         "NotEnoughBytesException: Not enough bytes. Expected 4; Found: 3 at 21", 1, {},
         organ(GenomeBytes(3)).end().bytes(), {.endMarkerMissing = true, .unreadTail = 3}},
        {"junk and no gene at all", GenomeBytes(3).raw("junk").end().bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after first time reading gene of type: null::null]; ", 0,
         {}, GenomeBytes(3).end().bytes(), {.junkBeforeFirstGene = 4}},
        {"a body longer than its layout", GenomeBytes(3).gene(3, 0, concat({ORGAN_BODY, {9, 9}})).end().bytes(),
         "InvalidGeneHeaderSequenceException: Header failed after first time reading gene of type: Organ::Organ]; ",
         1, {{9, 9}}, organ(GenomeBytes(3)).end().bytes(), {.strayBytes = 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named by position in the array, which needs c to be a reference to the element and not a
        // copy. Reordering the cases renames their seeds.
        seed("stray-" + std::to_string(&c - cases), c.input);
        EXPECT_EQ(failureOf([&] { parseGenome(c.input, ParseMode::Strict); }), c.strictFailure);
        const auto [genome, notes] = GenomeParser::parseGenomeWithNotes(c.input, ParseMode::Lenient);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(parseGenome(c.input, ParseMode::Lenient), genome);
        ASSERT_EQ(genome.size(), c.lenientGenes);
        EXPECT_EQ(GenomeCompiler::compile(genome), c.writtenBack);
        // The case with junk and no gene has no genome[0] to look at; its notes and its write are
        // checked by now.
        if (genome.size() == 0) continue;
        if (c.firstGeneTrailing.empty()) {
            EXPECT_FALSE(genome[0].unexpectedInvalidTrailingData().has_value());
        } else {
            EXPECT_EQ(genome[0].unexpectedInvalidTrailingData(), c.firstGeneTrailing);
        }
    }
}

TEST(GenomeParser, GextBeforeAnyGeneFailsInBothModes) {
    for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
        // Strict mode gives this message too, not its usual header failure: "gext" is a known
        // marker, but there is no gene to attach its data to.
        EXPECT_EQ(failureOf([&] { parseGenome(ascii("dna3gextgend"), mode); }),
                  "GenomeParseException: Gene extra data (GEXT) found before any gene");
    }
}

TEST(GenomeParser, BytesAfterTheEndMarkerAreKeptOnlyWhenAMarkerFollowsThem) {
    const auto body = GenomeBytes(3).gene(3, 0, ORGAN_BODY).end();
    // "gend" ends the genes, but a later marker turns the bytes in between into trailing data of
    // the last gene. The second "gene" and the {1, 2} after it yield no gene of their own.
    const auto withMarker = concat({body.bytes(), ascii("pad"), ascii("gene"), {1, 2}});
    const auto withoutMarker = concat({body.bytes(), Bytes(100, 0)});
    for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
        const auto kept = parseGenome(withMarker, mode);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].unexpectedInvalidTrailingData(), std::vector<Bytes>{ascii("pad")});
        EXPECT_EQ(kept.originalSize, static_cast<std::int32_t>(withMarker.size()));
        // Unlike the padded files of versions 1 and 2, this one is not filled up to originalSize:
        // 34 bytes were read and 25 are written, with the kept "pad" left out.
        EXPECT_EQ(GenomeCompiler::compile(kept), body.bytes());
        // With these arguments the trailing data is written too. It lands right behind its gene
        // and so before "gend", although it was read from after it.
        EXPECT_EQ(GenomeCompiler::compile(kept, false, true),
                  concat({GenomeBytes(3).gene(3, 0, ORGAN_BODY).raw("pad").bytes(), ascii("gend")}));

        const auto ignored = parseGenome(withoutMarker, mode);
        EXPECT_FALSE(ignored[0].unexpectedInvalidTrailingData().has_value());
        EXPECT_EQ(GenomeCompiler::compile(ignored), body.bytes());
    }
}

// A body cut short fails with the reader's message for the read that ran out: single bytes
// name the index, block reads (text, big-endian 16-bit) the count, look-ahead reads a missing value.
TEST(GenomeParser, BodiesCutShortFailInBothModes) {
    struct Case {
        std::uint8_t type;
        std::uint8_t subType;
        Bytes body;
        std::string failure;
    };
    // Bodies start at offset 16 (4 + 12), so a single-byte or look-ahead failure names 16 plus the
    // bytes supplied: 2 bytes fail at 18, 7 at 23, 255 at 271. A block read names where the block
    // starts: the text begins at 17 and finds 5 of its 32 bytes, the 16-bit value begins at 20 and
    // finds 1 of 2.
    const Case cases[] = {
        {3, 0, {1, 2}, "NotEnoughBytesException: Cannot read past end of stream; Requested index: 18"},
        {2, 1, {1, 'a', 'b', 'c', 'd', 'e'}, "NotEnoughBytesException: Not enough bytes. Expected 32; Found: 5 at 17"},
        {0, 0, {'i', 'd', 'i', 'd', 1}, "NotEnoughBytesException: Not enough bytes. Expected 2; Found: 1 at 20"},
        {0, 2, {1}, "NotEnoughBytesException: Cannot read past end of stream; Requested index: 17"},
        {2, 8, {1}, "NotEnoughBytesException: Cannot read past end of stream; Requested index: 17"},
        {1, 0, {1, 2, 3, 4, 5, 6, 7}, "MissingValueException: Missing value: no byte at index 23"},
        {1, 2, {1}, "MissingValueException: Missing value: no byte at index 17"},
        {1, 3, Bytes(255, 0), "NotEnoughBytesException: Cannot read past end of stream; Requested index: 271"},
    };
    for (const auto& c : cases) {
        // There is no end() here because the input has to stop with the body; a "gend" behind it
        // could be read as four more body bytes.
        const auto input = GenomeBytes(3).gene(c.type, c.subType, c.body).bytes();
        for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
            EXPECT_EQ(failureOf([&] { parseGenome(input, mode); }), c.failure);
        }
    }
}

// Casting pointers gives null for a type that does not match, so the next one is tried, and
// exceptions derived from a listed type count as well. A new kind of parser failure must be added
// here, or the prefix sweep reports it.
bool isParseFailure(const Exception& failure) {
    return dynamic_cast<const NotEnoughBytesException*>(&failure) != nullptr ||
           dynamic_cast<const GenomeParseException*>(&failure) != nullptr ||
           dynamic_cast<const GeneFormatException*>(&failure) != nullptr ||
           dynamic_cast<const IllegalArgumentException*>(&failure) != nullptr ||
           dynamic_cast<const MissingValueException*>(&failure) != nullptr;
}

// Every prefix of a genome holding every gene kind either parses or fails with one of the
// parser's failures (never anything else, never a read outside the buffer under the
// sanitizers). Strict mode accepts only the whole file; lenient mode also every prefix that
// ends on a gene boundary, with the genes before it. Whatever parses also writes, and writing
// is stable: the written file parses strictly and writes to the same bytes.
TEST(GenomeParser, EveryPrefixOfAGenomeParsesOrFailsCleanly) {
    for (const std::int32_t version : {3, 2, 1}) {
        SCOPED_TRACE(version);
        const auto file = fixtures::everyKindGenome(version);
        const auto& full = file.bytes();
        const auto& offsets = file.geneOffsets();
        for (std::size_t length = 0; length <= full.size(); ++length) {
            const bytes::ByteSpan prefix(full.data(), length);
            // A length equal to a gene's offset cuts right before that gene, so the iterator's
            // distance from the start is the number of whole genes in the prefix: a length of
            // offsets[2] leaves genes 0 and 1.
            const auto boundary = std::find(offsets.begin(), offsets.end(), length);
            for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
                SCOPED_TRACE(::testing::Message()
                             << "length " << length << (mode == ParseMode::Lenient ? " lenient" : " strict"));
                try {
                    const auto genome = parseGenome(prefix, mode);
                    EXPECT_TRUE(length == full.size() || mode == ParseMode::Lenient);
                    const auto written = GenomeCompiler::compile(genome);
                    // Compares with the first output and not with the prefix, because a lenient
                    // parse of a cut file gains an end marker when it is written.
                    EXPECT_EQ(GenomeCompiler::compile(parseGenome(written, ParseMode::Strict)), written);
                    if (boundary != offsets.end()) {
                        EXPECT_EQ(genome.size(), static_cast<std::size_t>(boundary - offsets.begin()));
                    }
                } catch (const Exception& failure) {
                    EXPECT_TRUE(isParseFailure(failure)) << describeFailure(failure);
                    EXPECT_TRUE(length < full.size()) << describeFailure(failure);
                    // Lenient parsing must succeed at each gene boundary beyond the file header.
                    // Lengths up to 4 are exempt: the first gene starts at 4 after "dna2" or
                    // "dna3", and at 0 in version 1, where the prefix is empty.
                    if (mode == ParseMode::Lenient && length > 4) {
                        EXPECT_EQ(boundary, offsets.end()) << describeFailure(failure);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovicraft::genetics
