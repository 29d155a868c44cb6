/*
 * Checks the byte layout of gene bodies by parsing hand-built genomes and comparing decoded
 * fields, bytes written back and failure texts. Bodies are wrapped in a record and an end marker,
 * parsed, and then either inspected through a typed member or compiled again. The round trips
 * compile without padding, so the body can be cut out by its offsets alone. Expected bytes
 * sometimes differ from the input, because a record writes back only what it models.
 */
#include <gtest/gtest.h>

#include <string>

#include "genetics/genome_compiler.hpp"
#include "genetics/genome_parser.hpp"
#include "support/failure_of.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::genetics {
namespace {

using bytes::Bytes;
using fixtures::ascii;
using fixtures::concat;
using testing::failureOf;
using fixtures::GenomeBytes;
using GenomeParser::parseGenome;

// A copy, so that it may be taken from a temporary genome.
template <class Member>
Member only(const Genome& genome) {
    // Looks at gene 0 without counting the others. at() throws on an empty genome and getIf gives
    // null for another kind, so a misread type fails the test with an exception instead of a null
    // dereference.
    const auto* member = genome.genes.at(0).getIf<Member>();
    if (member == nullptr) throw std::runtime_error("unexpected gene kind");
    return *member;
}

// Returns a reference to a gene held by the genome, so the caller must keep the genome in a
// variable while using it. With several genes of the kind, the earliest wins.
template <class Member>
const Member& first(const Genome& genome) {
    for (const auto& gene : genome) {
        if (const auto* member = gene.getIf<Member>()) return *member;
    }
    throw std::runtime_error("no such gene");
}

Genome oneGene(std::int32_t version, std::uint8_t type, std::uint8_t subType, const Bytes& body) {
    return parseGenome(GenomeBytes(version).gene(type, subType, body).end().bytes(), ParseMode::Strict);
}

// The body a one-gene genome is written back with.
Bytes writtenBody(const Genome& genome, std::size_t headerLength) {
    // Padding must stay off: the body's end is found by dropping the last four bytes, which are
    // "gend" only when no zeros follow.
    const auto written = GenomeCompiler::compile(genome, false);
    // A version-1 file has no "dna" header, hence 0. The header length includes the "gene" marker:
    // 10 bytes in version 1 and 12 in version 3, so the bodies start at offsets 10 and 16.
    const std::size_t start = (genome.version == 1 ? 0 : 4) + headerLength;
    return Bytes(written.begin() + static_cast<std::ptrdiff_t>(start), written.end() - 4);
}

TEST(GeneLayout, Version3FieldsReadWithTheirWidthsAndByteOrders) {
    const auto genome = parseGenome(fixtures::everyKindGenome(3).bytes(), ParseMode::Strict);

    const auto& lobe = first<NewBrainLobeGene>(genome);
    EXPECT_EQ(lobe.id(), "driv");
    EXPECT_EQ(lobe.updateTime, 384);  // 0x01 0x80, most significant first
    EXPECT_EQ(lobe.x, 200);           // 0x00 0xC8
    EXPECT_EQ(lobe.y, 16);
    EXPECT_EQ(lobe.tissue, 50);
    EXPECT_TRUE(lobe.initRuleAlways);
    EXPECT_EQ(lobe.spare[6], 7);
    EXPECT_EQ(lobe.initializeRule.entries[0], (SVRuleEntry{60, 61, 62}));
    // The fixture's values run on through both 48-byte rules from 60. Entry 15 of the second rule
    // starts at 48 + 15 * 3 = 93, so a gap or overlap between the rules would change these
    // numbers.
    EXPECT_EQ(lobe.updateRule.entries[15], (SVRuleEntry{60 + 93, 60 + 94, 60 + 95}));

    // The tract stores its 16-bit numbers in the opposite byte order to the lobe: read the lobe's
    // way, the update time would be 256 instead of 1.
    const auto& tract = first<BrainTractGene>(genome);
    EXPECT_EQ(tract.updateTime, 1);  // 0x01 0x00, least significant first
    EXPECT_EQ(tract.sourceLobe, "sorc");
    EXPECT_EQ(tract.sourceLobeConnectionsCount, 3);
    EXPECT_EQ(tract.destinationLobe, "dest");
    EXPECT_EQ(tract.destinationLobeConnectionCount, 0x0106);
    EXPECT_EQ(tract.initRuleAlways, 2);
    EXPECT_EQ(tract.updateRule.entries[15].arrayIndex, static_cast<std::uint8_t>(100 + 95));

    const auto& reaction = first<BiochemicalReactionGene>(genome);
    EXPECT_EQ(reaction.from[0], (ChemicalAmount{10, 1, true}));
    EXPECT_EQ(reaction.from[1], (ChemicalAmount{11, 2, true}));
    EXPECT_EQ(reaction.to[0], (ChemicalAmount{12, 3, true}));
    EXPECT_EQ(reaction.to[1], (ChemicalAmount{13, 4, true}));
    EXPECT_EQ(reaction.rate, 5);

    // The last index holds its own number, so the table must have been read to its full 256 bytes.
    EXPECT_EQ(first<BiochemicalHalfLivesGene>(genome).halfLives[255], 255);
    const auto& concentration = first<BiochemicalInitialConcentrationGene>(genome).initialConcentration;
    EXPECT_EQ(concentration, (ChemicalAmount{5, 128, false}));
    // 128 / 255 is 0.50196, within the tolerance; dividing by 256 would give 0.5 and fail.
    EXPECT_NEAR(concentration.asFloat(), 0.502, 0.001);
    const auto& neuro = first<NeuroEmitterGene>(genome);
    EXPECT_EQ(neuro.lobeNeuron[2], (LobeNeuron{34, 35}));
    EXPECT_EQ(neuro.rate, 36);
    EXPECT_EQ(neuro.chemicals[3], (ChemicalAmount{43, 44, false}));

    const auto& stimulus = first<CreatureStimulusGene>(genome);
    EXPECT_EQ(stimulus.intensity, 4);
    EXPECT_TRUE(stimulus.modulate && stimulus.addOffset && stimulus.whenAsleep);
    EXPECT_EQ(stimulus.driveAmounts[3], (StimulusDrive{56, 57, true}));

    const auto& genus = first<GenusGene>(genome);
    EXPECT_EQ(genus.genus, 1);
    // The zero bytes belong to the moniker: 3 letters and 29 zeros make 32 characters. A reader
    // that stopped at the first zero would fail here.
    EXPECT_EQ(genus.mum, std::string("Mum") + std::string(29, '\0'));
    EXPECT_EQ(genus.dad.size(), 32u);

    const auto& appearance = first<AppearanceGene>(genome);
    EXPECT_EQ(appearance.part, AppearanceGene::LEGS);
    EXPECT_EQ(appearance.breed, U'd');
    EXPECT_EQ(appearance.genus, 1);

    EXPECT_EQ(first<PoseGene>(genome).pose, "0123456789abcdef");
    EXPECT_EQ(first<GaitGene>(genome).gait[7], 77);
    EXPECT_EQ(first<InstinctGene>(genome).level, 88);
    EXPECT_EQ(first<PigmentGene>(genome).extensionData, (PigmentGeneExtension{16, 32}));
    EXPECT_EQ(first<PigmentBleedGene>(genome).swap, 91);
    // Least significant byte first: 1 + 2 * 256 = 513. The other order would give 258.
    EXPECT_EQ(first<FacialExpressionGene>(genome).expressionNumber, 513);  // 0x01 0x02
    EXPECT_EQ(first<FacialExpressionGene>(genome).drives[3], (ChemicalAmount{106, 107, false}));

    const auto& header = genome[0].geneHeader();
    // The last two values are there because this is a version-3 header; a version-1 header ends
    // with the flags.
    EXPECT_EQ(header, (GeneHeader{3, 1, 7, GeneFlags::fromByte(0xA5), 0x80, 2}));
}

// The old lobe layout, with dendrites whose propagation rules exist only in version 2. A strict
// parse of a lobe followed by "gend" proves the reader took exactly the body's length.
TEST(GeneLayout, OldLobesHaveTheirVersionsLengths) {
    struct Case {
        std::int32_t version;
        std::size_t bodyLength;
        std::size_t ruleLength;
    };
    // Version 2 is longer for two reasons: its rules have 12 bytes instead of 8, and its dendrites
    // carry the two propagation rules.
    for (const auto& c : {Case{1, 112, 8}, Case{2, 196, 12}}) {
        const auto body = fixtures::everyKind(c.version)[0].body;
        ASSERT_EQ(body.size(), c.bodyLength);
        const auto genome = oneGene(c.version, 0, 0, body);
        const auto lobe = only<OldBrainLobeGene>(genome);
        EXPECT_EQ(lobe.stateRules.rules.size(), c.ruleLength);
        EXPECT_EQ(lobe.dendrite2.relaxRule.rules.size(), c.ruleLength);
        EXPECT_EQ(lobe.dendrite1.backPropagationRule.has_value(), c.version == 2);
        EXPECT_EQ(lobe.dendrite2.forwardPropagationRule.has_value(), c.version == 2);
        // Finds the byte from the layout: 10 bytes and one rule come first, and the rest splits
        // evenly between the two dendrites. Version 1 gives 18 + 47 + 14 = 79 and version 2 gives
        // 22 + 87 + 14 = 123. Hitting it in the second dendrite shows that the first was read at
        // its right length.
        EXPECT_EQ(lobe.dendrite2.strengthLoss, body[9 + c.ruleLength + 1 + (c.bodyLength - 10 - c.ruleLength) / 2 + 14]);
        EXPECT_EQ(writtenBody(genome, GenomeBytes(c.version).headerLength()), body);
    }
}

// What a read and a write change on purpose, and the fields that must come back as they were.
TEST(GeneLayout, BodiesAreWrittenBackAsTheirRecordsModelThem) {
    struct Case {
        std::string name;
        std::int32_t version;
        std::uint8_t type;
        std::uint8_t subType;
        Bytes body;
        Bytes writtenBack;
    };
    // 4 + 13 + 1 + 7 + 96 = 121 bytes, with initRuleAlways at offset 17. The 96 bytes are the two
    // 48-byte rules.
    const auto lobe = [](Bytes id, std::uint8_t initRuleAlways) {
        return concat({id, Bytes(13, 1), {initRuleAlways}, Bytes(7 + 96, 2)});
    };
    // 128 bytes in all, with initRuleAlways at offset 26 as the last of the five single bytes
    // after the second lobe's fields.
    const auto tract = [](std::uint8_t initRuleAlways) {
        return concat({{1, 0}, ascii("sorc"), Bytes(6, 0), ascii("dest"), Bytes(6, 0), {0, 0, 0, 0, initRuleAlways},
                       Bytes(5 + 96, 3)});
    };
    // Flag bytes are rebuilt from the modelled bits, so the output is the input masked: 0x07
    // becomes 0x03 for the receptor, 0xFF becomes 0x07 for the emitter and 0xF7 for the stimulus.
    // Rows whose two bodies are equal guard values that a decode and encode could easily alter,
    // such as accented bytes or breeds past the alphabet.
    const Case cases[] = {
        {"receptor keeps flag bits 1 and 2", 3, 1, 0, {1, 2, 3, 4, 5, 6, 7, 0x07}, {1, 2, 3, 4, 5, 6, 7, 0x03}},
        {"emitter keeps flag bits 1, 2 and 4", 3, 1, 1, {1, 2, 3, 4, 5, 6, 7, 0xFF}, {1, 2, 3, 4, 5, 6, 7, 0x07}},
        {"stimulus drops flag bit 8", 3, 2, 0, concat({{1, 2, 3, 4, 0xFF}, Bytes(8, 9)}),
         concat({{1, 2, 3, 4, 0xF7}, Bytes(8, 9)})},
        {"lobe writes initRuleAlways as 1", 3, 0, 0, lobe(ascii("abcd"), 2), lobe(ascii("abcd"), 1)},
        {"tract keeps initRuleAlways", 3, 0, 2, tract(2), tract(2)},
        {"pose maps an undefined code-page byte to 0xFD", 3, 2, 3, concat({{1, 0x81}, ascii("23456789abcdef!")}),
         concat({{1, 0xFD}, ascii("23456789abcdef!")})},
        {"genus keeps a single accented byte", 3, 2, 1, concat({{0, 0xE9}, Bytes(31, 'm'), Bytes(32, 0)}),
         concat({{0, 0xE9}, Bytes(31, 'm'), Bytes(32, 0)})},
        {"lobe id that decodes to fewer characters keeps its bytes", 3, 0, 0, lobe({0xC3, 0xA9, 'a', 'b'}, 0),
         lobe({0xC3, 0xA9, 'a', 'b'}, 0)},
        {"lobe id keeps an undefined code-page byte", 3, 0, 0, lobe({0x81, 'a', 'b', 'c'}, 1),
         lobe({0x81, 'a', 'b', 'c'}, 1)},
        {"appearance breed 30 comes back as 30", 3, 2, 2, {1, 30, 2}, {1, 30, 2}},
        {"appearance breed 255 comes back as 255", 3, 2, 2, {1, 255, 2}, {1, 255, 2}},
        {"version-1 appearance has no genus", 1, 2, 2, {4, 2}, {4, 2}},
        {"version-2 pose is 15 characters", 2, 2, 3, concat({{1}, ascii("abcdefghijklmno")}),
         concat({{1}, ascii("abcdefghijklmno")})},
        {"pigment without extension", 3, 2, 6, {1, 2}, {1, 2}},
        {"brain organ", 3, 0, 1, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = GenomeBytes(c.version).gene(c.type, c.subType, c.body).end().bytes();
        // The loop variable must stay a reference, since its address gives the row number that
        // names the seed. Inserting a row in the middle therefore renames the seeds after it.
        ovicraft::testing::writeFuzzSeed("fuzz_genome", "layout-" + std::to_string(&c - cases),
                                         concat({{0}, input}));
        const auto genome = parseGenome(input, ParseMode::Strict);
        EXPECT_EQ(writtenBody(genome, GenomeBytes(c.version).headerLength()), c.writtenBack);
    }
}

TEST(GeneLayout, BreedCharactersCountFromTheVersionsBase) {
    EXPECT_EQ(only<AppearanceGene>(oneGene(3, 2, 2, {0, 25, 0})).breed, U'z');
    // 30 lies past the letters: 97 + 30 is character 127, and the reader keeps it instead of
    // clamping it to 'z'.
    EXPECT_EQ(only<AppearanceGene>(oneGene(3, 2, 2, {0, 30, 0})).breed, U'a' + 30);
    // Version 1 counts from '0', so 2 becomes '2'. Its body ends after the breed, which leaves
    // genus at its default of 0.
    const auto old = only<AppearanceGene>(oneGene(1, 2, 2, {0, 2}));
    EXPECT_EQ(old.breed, U'2');
    EXPECT_EQ(old.genus, 0);
}

TEST(GeneLayout, StimulusFlagBitsMapToTheSevenBooleans) {
    const auto all = only<CreatureStimulusGene>(oneGene(3, 2, 0, concat({{0, 0, 0, 0, 0xFF}, Bytes(8, 0)})));
    EXPECT_TRUE(all.modulate && all.addOffset && all.whenAsleep);
    for (const auto& drive : all.driveAmounts) EXPECT_TRUE(drive.silent);
    // All bits set cannot reveal two swapped flags, so a single bit is tried as well: 0x20 must
    // reach the second drive and nothing else checked here.
    const auto second = only<CreatureStimulusGene>(oneGene(3, 2, 0, concat({{0, 0, 0, 0, 0x20}, Bytes(8, 0)})));
    EXPECT_FALSE(second.modulate || second.addOffset || second.whenAsleep);
    EXPECT_FALSE(second.driveAmounts[0].silent);
    EXPECT_TRUE(second.driveAmounts[1].silent);
}

// The first pigment takes the "gext" bytes behind its body as its own. The second is followed
// directly by another gene marker, so its extension must stay empty and those bytes must be left
// for the next record.
TEST(GeneLayout, PigmentExtensionOnlyWhenGextFollowsItsBody) {
    const auto input = GenomeBytes(3)
                           .gene(2, 6, concat({{1, 2}, ascii("gext"), {0x10, 0x20}}))
                           .gene(2, 6, {3, 4}, 1)
                           .gene(3, 0, {0, 0, 0, 0, 0})
                           .end()
                           .bytes();
    const auto genome = parseGenome(input, ParseMode::Strict);
    ASSERT_EQ(genome.size(), 3u);
    EXPECT_EQ(genome[0].getIf<PigmentGene>()->extensionData, (PigmentGeneExtension{16, 32}));
    EXPECT_FALSE(genome[1].getIf<PigmentGene>()->extensionData.has_value());
    // Version 3 is not padded by default, so the output can equal the input byte for byte.
    EXPECT_EQ(GenomeCompiler::compile(genome), input);
}

TEST(GeneLayout, OrganAndBrainOrganShareOneRecordAndKeepTheirKinds) {
    const auto input = GenomeBytes(3).gene(0, 1, {1, 2, 3, 4, 5}).gene(3, 0, {1, 2, 3, 4, 5}).end().bytes();
    const auto genome = parseGenome(input, ParseMode::Strict);
    // A copy, so the edits below leave the genome alone and the final compile still writes a brain
    // organ.
    auto brainOrgan = *genome[0].getIf<OrganGene>();
    const auto& organ = *genome[1].getIf<OrganGene>();
    EXPECT_EQ(genome[0].typeName(), "Brain");
    EXPECT_EQ(genome[0].subtypeName(), "Brain Organ");
    EXPECT_EQ(genome[1].typeName(), "Organ");
    EXPECT_EQ(genome[1].subtypeName(), "Organ");
    EXPECT_EQ(organ.atpDamageCoefficient, 5);
    brainOrgan.geneType = 3;
    brainOrgan.geneSubType = 0;
    // Equality also covers the gene's position in the genome, which is 0 for this gene and 1 for
    // the other. With kind and position aligned, the remaining fields must match.
    brainOrgan.geneIndex = 1;
    EXPECT_EQ(brainOrgan, organ);
    EXPECT_EQ(GenomeCompiler::compile(genome), input);
}

// Text fields whose bytes happen to form multi-byte UTF-8 decode to fewer characters, which
// the genus, pose and tract genes refuse.
TEST(GeneLayout, TextFieldsThatDecodeShortFailToRead) {
    // The subtype comes before the type here, unlike in the table above: a row starting {1, 2} is
    // type 2, subtype 1, the genus gene.
    struct Case {
        std::uint8_t subType;
        std::uint8_t type;
        Bytes body;
        std::string failure;
    };
    const auto tractWith = [](Bytes source, Bytes destination) {
        return concat({{0, 0}, source, Bytes(6, 0), destination, Bytes(6 + 5 + 5 + 96, 0)});
    };
    // 0xC3 0xA9 is one letter in UTF-8, so each field has its full bytes but one character too
    // few: 31 of 32, 15 of 16 or 3 of 4. The expected pose text is split into two literals because
    // a hex escape would otherwise swallow the letters "cdef" after it.
    const Case cases[] = {
        {1, 2, concat({{0, 0xC3, 0xA9}, Bytes(30, 'm'), Bytes(32, 'd')}),
         "GeneFormatException: Invalid parent moniker length. Expected 32; Found: 31 and 32"},
        {3, 2, concat({{0, 0xC3, 0xA9}, ascii("cdefghijklmnop")}),
         "GeneFormatException: Invalid pose length. Expected 16; Found: 15; Pose: \xC3\xA9" "cdefghijklmnop"},
        {2, 0, tractWith({0xC3, 0xA9, 'a', 'b'}, ascii("dest")),
         "GeneFormatException: Brain tract gene Source lobe id must be four letters; Length: 3"},
        {2, 0, tractWith(ascii("sorc"), {'a', 0xC3, 0xA9, 'b'}),
         "GeneFormatException: Brain tract gene destination lobe id must be four letters; Length: 3"},
    };
    for (const auto& c : cases) {
        const auto input = GenomeBytes(3).gene(c.type, c.subType, c.body).end().bytes();
        // Lenient mode forgives stray bytes between records, not a broken body, so both modes must
        // give the same failure.
        for (const auto mode : {ParseMode::Strict, ParseMode::Lenient}) {
            EXPECT_EQ(failureOf([&] { parseGenome(input, mode); }), c.failure);
        }
    }
}

}  // namespace
}  // namespace ovicraft::genetics
