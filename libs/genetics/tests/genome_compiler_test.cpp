#include <gtest/gtest.h>

#include <random>
#include <string>

#include "genetics/genome_compiler.hpp"
#include "genetics/genome_exceptions.hpp"
#include "genetics/genome_parser.hpp"
#include "support/failure_of.hpp"
#include "genetics/tests/genome_fixture.hpp"

namespace ovicraft::genetics {
namespace {

using bytes::Bytes;
using fixtures::ascii;
using fixtures::concat;
using testing::failureOf;
using fixtures::GenomeBytes;

// A parsed gene nobody changed is written from the bytes it was read from, without being
// decoded. Whatever those bytes, that must be exactly what writing its member gives: random
// bodies of every kind and version, half of them ASCII only so that text kinds are kept too.
TEST(GenomeCompiler, AGeneWrittenAsItWasReadIsWhatItsMemberWrites) {
    std::mt19937 random(20261217);
    for (const std::int32_t version : {1, 2, 3}) {
        for (const auto& kind : fixtures::everyKind(version)) {
            // The pigment's length depends on what follows it, so it is always decoded at once.
            if (kind.name == "Creature::Pigment") continue;
            SCOPED_TRACE("version " + std::to_string(version) + " " + kind.name);
            int keptAsRead = 0;
            for (int round = 0; round < 300; ++round) {
                Bytes body(kind.body.size());
                for (auto& b : body) b = static_cast<std::uint8_t>(random() & (round % 2 == 0 ? 0xFF : 0x7F));
                Genome genome;
                try {
                    genome = GenomeParser::parseGenome(GenomeBytes(version).gene(kind.type, kind.subType, body).end().bytes());
                } catch (const GeneFormatException&) {
                    continue;  // a text field that is not a whole number of characters
                }
                ASSERT_EQ(genome.size(), 1u);
                if (!genome[0].recordAsRead().empty()) ++keptAsRead;
                auto decoded = genome;
                decoded.genes[0] = genome[0].withNote(std::nullopt);
                ASSERT_TRUE(decoded[0].recordAsRead().empty());
                ASSERT_EQ(GenomeCompiler::compile(genome, false), GenomeCompiler::compile(decoded, false));
            }
            EXPECT_GT(keptAsRead, 0);
        }
    }
}

// Genes made in memory are numbered per type and subtype, counting every gene of the pair;
// a gene that carries its own number keeps it even when it is out of sequence.
TEST(GenomeCompiler, NumbersGenesMadeInMemoryAndKeepsStoredNumbers) {
    Genome genome;
    genome.genes = {
        OrganGene::builder(3, 3, 0, 0),
        OrganGene::builder(3, 3, 0, 1),
        OrganGene::builder(3, 0, 1, 2),
        OrganGene::builder(3, 3, 0, 3, 7),
        OrganGene::builder(3, 3, 0, 4),
    };
    const auto written = GenomeCompiler::compile(genome);
    const auto number = [&](std::size_t gene) { return written[4 + gene * 17 + 6]; };
    EXPECT_EQ(written.size(), 4 + 5 * 17 + 4u);
    EXPECT_EQ(number(0), 0);
    EXPECT_EQ(number(1), 1);
    EXPECT_EQ(number(2), 0);
    EXPECT_EQ(number(3), 7);
    EXPECT_EQ(number(4), 3);
    EXPECT_EQ(written[4 + 2 * 17 + 4], 0);  // the brain organ keeps its type and subtype
    EXPECT_EQ(written[4 + 2 * 17 + 5], 1);

    const auto parsed = GenomeParser::parseGenome(written, ParseMode::Strict);
    EXPECT_EQ(parsed[3].geneIndexOfType(), 7);
    EXPECT_EQ(GenomeCompiler::compile(parsed), written);
}

TEST(GenomeCompiler, PaddingTargets) {
    struct Case {
        std::optional<std::int32_t> originalSize;
        std::size_t written;
        std::size_t target;
    };
    const Case cases[] = {
        {std::nullopt, 12345, 20001}, {std::nullopt, 8, 10001},     {std::nullopt, 10000, 10001},
        {std::nullopt, 10001, 20001}, {std::nullopt, 52000, 52001}, {std::nullopt, 52001, 53001},
        {std::nullopt, 60000, 60001}, {std::nullopt, 60500, 61001}, {30000, 12345, 30000},
        {12345, 12345, 20001},        {100, 12345, 20001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GenomeCompiler::paddingTarget(c.originalSize, c.written), c.target) << c.written;
    }
}

TEST(GenomeCompiler, PadsWithZerosAfterTheEndMarkerOnlyWhenAsked) {
    Genome genome;
    for (int k = 0; k < 46; ++k) genome.genes.push_back(BiochemicalHalfLivesGene{});
    const auto unpadded = GenomeCompiler::compile(genome);
    ASSERT_EQ(unpadded.size(), 8 + 46 * 268u);
    EXPECT_EQ(Bytes(unpadded.end() - 4, unpadded.end()), ascii("gend"));

    const auto padded = GenomeCompiler::compile(genome, true);
    ASSERT_EQ(padded.size(), 20001u);
    EXPECT_EQ(Bytes(padded.begin(), padded.begin() + static_cast<std::ptrdiff_t>(unpadded.size())), unpadded);
    EXPECT_TRUE(std::all_of(padded.begin() + static_cast<std::ptrdiff_t>(unpadded.size()), padded.end(),
                            [](std::uint8_t b) { return b == 0; }));

    // A version-1 file that was not padded when read gets the first usual size.
    const auto v1 = fixtures::everyKindGenome(1).bytes();
    EXPECT_EQ(GenomeCompiler::compile(GenomeParser::parseGenome(v1, ParseMode::Strict)).size(), 10001u);
}

TEST(GenomeCompiler, RefusesVersionsWithoutALayout) {
    for (const std::int32_t version : {0, 4, -1}) {
        Genome genome;
        genome.version = version;
        EXPECT_EQ(failureOf([&] { GenomeCompiler::compile(genome); }),
                  "Exception: Genome version is invalid. Expected integer 1..3; Found: <" + std::to_string(version) +
                      ">");
    }
}

// Each record follows its own header's version and its gene's version, not the genome's.
TEST(GenomeCompiler, GenesKeepTheirOwnLayoutUnderAnotherHeader) {
    const auto v2 = fixtures::everyKindGenome(2).bytes();
    auto genome = GenomeParser::parseGenome(v2, ParseMode::Strict);
    genome.version = 3;
    EXPECT_EQ(GenomeCompiler::compile(genome), concat({ascii("dna3"), Bytes(v2.begin() + 4, v2.end())}));
}

TEST(GenomeCompiler, WritesTrailingDataOnRequestAndAppendsToAWriter) {
    const auto input =
        GenomeBytes(3).gene(3, 0, {1, 2, 3, 4, 5}).raw("stray").gene(2, 7, {1, 2}).end().bytes();
    const auto genome = GenomeParser::parseGenome(input, ParseMode::Lenient);
    EXPECT_EQ(GenomeCompiler::compile(genome, false, true), input);

    bytes::ByteStreamWriterEx writer;
    writer.write(ascii("head"));
    GenomeCompiler::compile(genome, writer, true, false);
    const auto written = writer.bytes();
    ASSERT_EQ(written.size(), 4 + static_cast<std::size_t>(*genome.originalSize));
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), ascii("head"));
    const auto plain = GenomeCompiler::compile(genome);
    EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 4 + static_cast<std::ptrdiff_t>(plain.size())), plain);
}

// A member written from its defaults has the body length its layout names.
TEST(GenomeCompiler, BodiesOfRecordsMadeInMemoryHaveTheirLayoutsLengths) {
    const auto length = [](const Gene& gene) {
        bytes::ByteStreamWriterEx writer;
        gene.writeData(writer);
        return writer.size();
    };
    const auto versioned = [](auto member, std::int32_t version) {
        static_cast<GeneBase&>(member) = GeneBase::forVersion(version);
        return member;
    };
    GenusGene genus2 = versioned(GenusGene{}, 2);
    genus2.mum = genus2.dad = "????";
    PoseGene pose2 = versioned(PoseGene{}, 2);
    pose2.pose = std::string(15, 'X');
    PigmentGene extended;
    extended.extensionData = PigmentGeneExtension{};
    struct Case {
        Gene gene;
        std::size_t body;
    };
    const Case cases[] = {
        {NewBrainLobeGene{}, 121},
        {OrganGene{}, 5},
        {BrainTractGene{}, 128},
        {BiochemicalReceptorGene{}, 8},
        {BiochemicalEmitterGene{}, 8},
        {BiochemicalReactionGene{}, 9},
        {BiochemicalHalfLivesGene{}, 256},
        {BiochemicalInitialConcentrationGene{}, 2},
        {NeuroEmitterGene{}, 15},
        {CreatureStimulusGene{}, 13},
        {GenusGene{}, 65},
        {genus2, 9},
        {AppearanceGene{}, 3},
        {versioned(AppearanceGene{}, 1), 2},
        {PoseGene{}, 17},
        {pose2, 16},
        {GaitGene{}, 9},
        {InstinctGene{}, 9},
        {PigmentGene{}, 2},
        {extended, 8},
        {PigmentBleedGene{}, 2},
        {FacialExpressionGene{}, 11},
    };
    for (const auto& c : cases) EXPECT_EQ(length(c.gene), c.body) << c.gene.typeName() << "::" << c.gene.subtypeName();
}

}  // namespace
}  // namespace ovicraft::genetics
