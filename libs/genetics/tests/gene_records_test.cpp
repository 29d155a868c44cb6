/*
 * Checks which gene records are accepted, how edited copies behave and which defaults new records
 * start with. Refusals are compared as whole strings: failureOf runs a callable and gives back the
 * exception's kind and message, so the wording of a message is part of what is tested. Invariants
 * are tested at two points, when a member is turned into a Gene and when a changed copy is asked
 * for. Where bytes are needed they come from the fixtures and pass through GenomeParser first. The
 * tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "genetics/gene.hpp"
#include "genetics/genome_parser.hpp"
#include "support/failure_of.hpp"
#include "genetics/tests/genome_fixture.hpp"

namespace ovicraft::genetics {
namespace {

using bytes::Bytes;
using testing::failureOf;

// Version and rule length are separate arguments so that a caller can build a lobe whose rules do
// not fit its version. Nothing is refused here, because the checks run when the lobe becomes a
// Gene.
OldBrainLobeGene oldLobe(std::int32_t version, std::size_t ruleLength, bool propagation) {
    OldBrainLobeGene lobe;
    // Assigning through the base reference replaces just the GeneBase part and leaves the lobe's
    // own fields alone.
    static_cast<GeneBase&>(lobe) = GeneBase::forVersion(version);
    const SVRuleC1e rule{std::vector<std::uint8_t>(ruleLength, 1)};
    lobe.stateRules = rule;
    for (auto* dendrite : {&lobe.dendrite1, &lobe.dendrite2}) {
        dendrite->strengthGainRule = dendrite->strengthLossRule = dendrite->susceptibilityRule = dendrite->relaxRule =
            rule;
        // Otherwise both propagation rules stay absent, which version 1 demands and version 2
        // refuses.
        if (propagation) dendrite->backPropagationRule = dendrite->forwardPropagationRule = rule;
    }
    return lobe;
}

// A gene becomes part of the family only if its record holds its invariants.
TEST(GeneRecords, MembersThatBreakTheirInvariantsCannotBecomeGenes) {
    // A new GenusGene expects 32-letter monikers and already has them, so shortening one leaves a
    // single bad length and the message reports 3 and 32.
    GenusGene shortMum;
    shortMum.mum = "abc";
    PoseGene longPose;
    longPose.pose = std::string(17, 'x');
    BrainTractGene shortSource;
    shortSource.sourceLobe = "ab";
    BrainTractGene longDestination;
    longDestination.destinationLobe = "abcde";
    // The version 1 and 2 lobes below each break a single rule, so the expected failure does not
    // depend on the order of the checks.
    auto noPropagation = oldLobe(2, 12, false);
    auto extraPropagation = oldLobe(1, 8, true);
    auto shortState = oldLobe(2, 12, true);
    shortState.stateRules.rules.resize(8);
    auto shortGain = oldLobe(2, 12, true);
    shortGain.dendrite2.strengthGainRule.rules.resize(3);
    auto shortBack = oldLobe(2, 12, true);
    shortBack.dendrite1.backPropagationRule->rules.resize(3);
    auto shortForward = oldLobe(2, 12, true);
    shortForward.dendrite1.forwardPropagationRule->rules.resize(13);
    // Version 0 has no rule length, so the failure comes from looking the length up, as a
    // GenomeParseException, and not from comparing lengths.
    auto noRuleLength = oldLobe(0, 8, false);
    // The pair 2 and 1 belongs to the genus gene, so an organ may not carry it.
    OrganGene strayOrgan;
    strayOrgan.geneType = 2;
    strayOrgan.geneSubType = 1;

    struct Case {
        // The conversion to Gene waits until failureOf calls this; done while the table is built,
        // it would throw outside the comparison.
        std::function<Gene()> make;
        std::string failure;
    };
    const Case cases[] = {
        {[&] { return Gene(shortMum); },
         "GeneFormatException: Invalid parent moniker length. Expected 32; Found: 3 and 32"},
        {[&] {
             // Version 2 lowers the expected width from 32 to 4. The new mum fits, but the dad
             // keeps its 32 letters, so one wrong moniker is enough for a refusal.
             auto v2 = shortMum;
             v2.version = 2;
             v2.mum = "abcd";
             return Gene(v2);
         },
         "GeneFormatException: Invalid parent moniker length. Expected 4; Found: 4 and 32"},
        {[&] { return Gene(longPose); }, "GeneFormatException: Invalid pose length. Expected 16; Found: 17; Pose: xxxxxxxxxxxxxxxxx"},
        {[&] { return Gene(shortSource); },
         "GeneFormatException: Brain tract gene Source lobe id must be four letters; Length: 2"},
        {[&] { return Gene(longDestination); },
         "GeneFormatException: Brain tract gene destination lobe id must be four letters; Length: 5"},
        {[&] { return Gene(noPropagation); },
         "GeneFormatException: Back/forward propagation rules should not be null in version2"},
        {[&] { return Gene(extraPropagation); },
         "GeneFormatException: Back/forward propagation rules should be null in version 1"},
        {[&] { return Gene(shortState); },
         "GeneFormatException: State rule has unexpected length for genome version: 2. Expected: 12; Found: 8"},
        {[&] { return Gene(shortGain); },
         "GeneFormatException: Invalid strength gain rule length. Expected: 12; Found: 3"},
        {[&] { return Gene(shortBack); },
         "GeneFormatException: Invalid back propagation rule length. Expected: 12; Found: 3"},
        {[&] { return Gene(shortForward); },
         "GeneFormatException: Invalid forward propagation rule length. Expected: 12; Found: 13"},
        {[&] { return Gene(noRuleLength); },
         "GenomeParseException: Cannot determine SVRule length for Genome version 0"},
        {[&] { return Gene(strayOrgan); },
         "GeneFormatException: An organ gene is either Organ(3)->[0] or Brain(0)->[1]; Found: 2->[1]"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.make), c.failure);

    // These lobes come from the same helper with matching values, which shows that the refusals
    // above are due to the changed values and not to the way oldLobe builds a lobe.
    EXPECT_NO_THROW(Gene(oldLobe(1, 8, false)));
    EXPECT_NO_THROW(Gene(oldLobe(2, 12, true)));
    EXPECT_NO_THROW(Gene(GenusGene{}));
}

// A missing or blank moniker becomes question marks to the full width of the gene's version, 32
// for version 3 and 4 for version 2. Other text must already have that width; it is neither padded
// nor cut.
TEST(GeneRecords, GenusMonikerCopiesFillBlanksAndRefuseOtherWidths) {
    const GenusGene v3;
    EXPECT_EQ(v3.withMum(std::nullopt).mum, std::string(32, '?'));
    EXPECT_EQ(v3.withDad("   ").dad, std::string(32, '?'));
    EXPECT_EQ(v3.withMum(std::string(32, 'm')).mum, std::string(32, 'm'));
    EXPECT_EQ(failureOf([&] { v3.withMum("abc"); }),
              "GeneFormatException: Invalid MUM moniker length. Expected length: 32; Found: 3");
    GenusGene v2;
    v2.version = 2;
    EXPECT_EQ(v2.withDad("").dad, "????");
    // Version 3 takes a moniker of 32 letters, so the refusal here shows that the width follows
    // the gene's own version.
    EXPECT_EQ(failureOf([&] { v2.withDad(std::string(32, 'd')); }),
              "GeneFormatException: Invalid DAD moniker length. Expected length: 4; Found: 32");
    EXPECT_EQ(v3.withGenus(3).genus, 3);
}

// An edit keeps the gene's numbers but not the stray bytes the parser found after it.
TEST(GeneRecords, CopiesKeepNumbersAndDropTrailingData) {
    // Record 1 is an appearance gene numbered 9 and record 2 a genus gene numbered 4, each
    // followed by two stray bytes. Numbers and positions differ, so a copy that mixed up geneIndex
    // and geneIndexOfType would show. Index 10 is the genus entry of everyKind, so the order of
    // that table matters here.
    const auto input = fixtures::GenomeBytes(3)
                           .gene(3, 0, {1, 2, 3, 4, 5})
                           .gene(2, 2, {1, 2, 3}, 9)
                           .raw("xy")
                           .gene(2, 1, fixtures::everyKind(3)[10].body, 4)
                           .raw("zz")
                           .end()
                           .bytes();
    const auto genome = GenomeParser::parseGenome(input, ParseMode::Lenient);
    const auto& appearance = *genome[1].getIf<AppearanceGene>();
    const auto& genus = *genome[2].getIf<GenusGene>();
    // If the parsed genes had no trailing data, the later checks that their copies have none would
    // prove nothing.
    ASSERT_TRUE(appearance.unexpectedInvalidTrailingData.has_value());
    ASSERT_TRUE(genus.unexpectedInvalidTrailingData.has_value());

    const auto edited = appearance.withBreed(U'q').withSpecies(3).withPart(AppearanceGene::TAIL);
    EXPECT_EQ(edited.breed, U'q');
    // withSpecies sets the field called genus.
    EXPECT_EQ(edited.genus, 3);
    EXPECT_EQ(edited.part, AppearanceGene::TAIL);
    EXPECT_EQ(edited.geneIndex, 1);
    EXPECT_EQ(edited.geneIndexOfType, 9);
    EXPECT_EQ(edited.geneHeader, appearance.geneHeader);
    EXPECT_FALSE(edited.unexpectedInvalidTrailingData.has_value());

    const auto genusCopy = genus.withGenus(2);
    EXPECT_EQ(genusCopy.geneIndexOfType, 4);
    EXPECT_EQ(genusCopy.mum, genus.mum);
    EXPECT_FALSE(genusCopy.unexpectedInvalidTrailingData.has_value());

    // The gene's number is kept outside the header object, so 4 survives a new header even though
    // the file stores the number right before the generation.
    GeneHeader header = GeneHeader::forVersion(3);
    header.generation = 9;
    const auto reheaded = genome[2].withGeneHeader(header);
    EXPECT_EQ(reheaded.geneHeader(), header);
    EXPECT_EQ(reheaded.geneIndexOfType(), 4);
    EXPECT_FALSE(reheaded.unexpectedInvalidTrailingData().has_value());
    const auto noted = genome[2].withNote(GeneNote{"d", "c", 1});
    EXPECT_EQ(noted.note(), (GeneNote{"d", "c", 1}));
    EXPECT_EQ(noted.geneIndex(), 2);
}

// The wrong counts fall on both sides of the right one, for instance 3 and 5 where 4 are expected.
TEST(GeneRecords, CopiesOfFixedCountFieldsRefuseOtherCounts) {
    const std::vector<std::uint8_t> nine(9, 1);
    const std::vector<std::uint8_t> three(3, 1);
    const std::vector<std::uint8_t> twoHundred(200, 1);
    const std::vector<StimulusDrive> threeDrives(3);
    const std::vector<LobeNeuron> twoPairs(2);
    // Five amounts serve several cases: all of them are one too many for a facial expression, and
    // the first one or three miss a reaction's two on either side.
    const std::vector<ChemicalAmount> amounts(5);
    struct Case {
        std::function<void()> copy;
        std::string failure;
    };
    const Case cases[] = {
        {[&] { GaitGene{}.withGait(nine); }, "GeneFormatException: Invalid gait length. Expected 8; Found: 9"},
        {[&] { CreatureStimulusGene{}.withDriveAmounts(threeDrives); },
         "GeneFormatException: Invalid number of Stimulus drive amounts. Expected: 4; Found: 3"},
        {[&] { InstinctGene{}.withLobeNeurons(twoPairs); },
         "GeneFormatException: Invalid number of lobe neurons in instinct gene. Expected: 3; Found: 2"},
        {[&] { FacialExpressionGene{}.withDrives(amounts); },
         "GeneFormatException: Invalid drive amount count in Facial Expression gene. Expected: 4; Found: 5"},
        {[&] { BiochemicalReactionGene{}.withFrom(std::span(amounts).first(1)); },
         "GeneFormatException: Invalid reactants count. Expected: 2; Found: 1"},
        {[&] { BiochemicalReactionGene{}.withTo(std::span(amounts).first(3)); },
         "GeneFormatException: Invalid output count. Expected: 2; Found: 3"},
        {[&] { BiochemicalHalfLivesGene{}.withHalfLives(twoHundred); },
         "GeneFormatException: Invalid number of chemical half-lives. Expected: 256; Found: 200"},
        {[&] { NeuroEmitterGene{}.withLobeNeuron(twoPairs); },
         "GeneFormatException: NeuroEmitter expects 3 lobe neuron pairs. Found: 2"},
        {[&] { NeuroEmitterGene{}.withChemicals(std::span(amounts).first(3)); },
         "GeneFormatException: NeuroEmitter expects 4 chemical amounts. Found: 3"},
        {[&] { NewBrainLobeGene{}.withId("abc"); }, "GeneFormatException: Brain lobe gene id must be four letters; Length: 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.copy), c.failure);

    // Gait also takes a shorter list: three values fill the front and the other five become zero,
    // while the nine above are refused.
    EXPECT_EQ(GaitGene{}.withGait(three).gait, (std::array<std::uint8_t, 8>{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(NewBrainLobeGene{}.withId("abcd").idBytes, (std::array<std::uint8_t, 4>{'a', 'b', 'c', 'd'}));
    // This is six bytes of UTF-8 but four letters, so the length counts characters. Each accented
    // letter takes one of the four idBytes, and id() gives the UTF-8 text back.
    EXPECT_EQ(NewBrainLobeGene{}.withId("\xC3\xA9t\xC3\xA9s").id(), "\xC3\xA9t\xC3\xA9s");
}

// make takes integers wider than a byte, so 300 or -1 reach the range check instead of wrapping to
// 44 or 255.
TEST(GeneRecords, PigmentExtensionValuesMustFitAByte) {
    EXPECT_EQ(PigmentGeneExtension::make(0, 255), (PigmentGeneExtension{0, 255}));
    EXPECT_EQ(failureOf([] { PigmentGeneExtension::make(300, 10); }),
              "GeneFormatException: Rotation must be between 0..255. Found 300");
    EXPECT_EQ(failureOf([] { PigmentGeneExtension::make(10, -1); }),
              "GeneFormatException: Swap must be between 0..255. Found -1");
    // With both values out of range a single message names both, so neither hides the other.
    EXPECT_EQ(failureOf([] { PigmentGeneExtension::make(-1, 256); }),
              "GeneFormatException: Rotation and swap must be between 0..255. Found (rotation=-1; swap=256");
}

// The builder's arguments are version, type, subtype, position in the genome and, if wanted, the
// number within the type. The header follows from the version.
TEST(GeneRecords, OrganBuilderMakesEitherKindWithDefaults) {
    const auto brain = OrganGene::builder(2, 0, 1, 5, 7).withLifeForce(9).withClockRate(1);
    EXPECT_EQ(brain.typeName(), "Brain");
    EXPECT_EQ(brain.subtypeName(), "Brain Organ");
    EXPECT_EQ(brain.geneHeader, GeneHeader::forVersion(2));
    EXPECT_EQ(brain.geneIndex, 5);
    EXPECT_EQ(brain.geneIndexOfType, 7);
    EXPECT_EQ(brain.lifeForce, 9);
    EXPECT_EQ(brain.clockRate, 1);
    EXPECT_EQ(brain.damageRate, 0);
    const auto organ = OrganGene::builder(3, 3, 0, 0);
    EXPECT_EQ(organ.typeName(), "Organ");
    // Without the fifth argument the number stays empty, and GenomeCompiler counts one out when
    // the genome is written.
    EXPECT_FALSE(organ.geneIndexOfType.has_value());
    EXPECT_EQ(failureOf([] { OrganGene::builder(3, 0, 0, 0); }),
              "GeneFormatException: An organ gene is either Organ(3)->[0] or Brain(0)->[1]; Found: 0->[0]");
}

TEST(GeneRecords, EveryFlagBitSurvivesAReadAndAWrite) {
    // The counter is an int because a std::uint8_t could not reach 256 and the loop would never
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(GeneFlags::fromByte(static_cast<std::uint8_t>(byte)).toByte(), byte);
    }
    EXPECT_EQ(GeneFlags{}.toByte(), 0x07);
    // 8 is bit 3 alone. The round trip above would still pass if two flags were swapped in both
    // directions, so this ties the bit to its name.
    const auto maleOnly = GeneFlags::fromByte(8);
    EXPECT_TRUE(maleOnly.maleOnly);
    EXPECT_FALSE(maleOnly.mutable_ || maleOnly.femaleOnly || maleOnly.reserved2);
}

// A field that a version lacks is empty rather than zero: the mutation weighting starts with
// version 2 at 255, the variant with version 3 at 0. Rule lengths grow by 4 bytes per version up
// to 16.
TEST(GeneRecords, HeaderDefaultsFollowTheVersion) {
    EXPECT_EQ(GeneHeader::forVersion(1).mutationWeighting, std::nullopt);
    EXPECT_EQ(GeneHeader::forVersion(2).mutationWeighting, 255);
    EXPECT_EQ(GeneHeader::forVersion(2).geneVariant, std::nullopt);
    EXPECT_EQ(GeneHeader::forVersion(3).geneVariant, 0);
    EXPECT_EQ(svRuleLength(1), 8u);
    EXPECT_EQ(svRuleLength(2), 12u);
    EXPECT_EQ(svRuleLength(3), 16u);
    EXPECT_EQ(failureOf([] { svRuleLength(4); }),
              "GenomeParseException: Cannot determine SVRule length for Genome version 4");
}

// Appearance is the one kind the fixture holds twice, numbered 0 and 1, which makes the order
// visible. A pair that no gene has gives an empty list, not an exception.
TEST(GeneRecords, GenomeFindsGenesOfOneKindInOrder) {
    const auto genome = GenomeParser::parseGenome(fixtures::everyKindGenome(3).bytes(), ParseMode::Strict);
    const auto appearances = genome.genesOfType(2, 2);
    ASSERT_EQ(appearances.size(), 2u);
    EXPECT_EQ(appearances[0].geneIndexOfType(), 0);
    EXPECT_EQ(appearances[1].geneIndexOfType(), 1);
    EXPECT_EQ(genome.genesOfType(0, 1).size(), 1u);
    EXPECT_TRUE(genome.genesOfType(2, 9).empty());
}

}  // namespace
}  // namespace ovicraft::genetics
