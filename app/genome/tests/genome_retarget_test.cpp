/*
 * Checks that retargetGenome writes a parsed version-3 genome back out with only its genus and
 * appearance genes altered for a breed slot. The tests build genome bytes with the fixture, parse
 * them and compare the output byte for byte with a patched copy of the source, so a change
 * anywhere else fails too. Patching relies on two lists that run in step: the fixture's gene
 * offsets and the kind of each gene. Refusals are pinned down by their exact failure text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genetics/genome_compiler.hpp"
#include "genetics/genome_parser.hpp"
#include "support/failure_of.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "genome/genome_retarget.hpp"

namespace ovicraft::genome {
namespace {

using bytes::Bytes;
using genetics::GenomeParser::parseGenome;
using genetics::fixtures::concat;
using testing::failureOf;
using genetics::fixtures::GenomeBytes;

// CREATURE is a gene type, while GENUS and APPEARANCE are subtypes that have this meaning only
// within it, so APPEARANCE and CREATURE can share the value 2.
constexpr std::uint8_t CREATURE = 2;
constexpr std::uint8_t GENUS = 1;
constexpr std::uint8_t APPEARANCE = 2;

// The source bytes with the retargeted fields patched in: byte 12 of every genus record,
// bytes 13 and 14 of every appearance record (byte 12, the part, stays).
Bytes expectedOutput(const GenomeBytes& source, const std::vector<std::uint8_t>& kinds, std::uint8_t genomeGenus,
                     std::uint8_t breedByte, std::uint8_t appearanceGenus) {
    Bytes out = source.bytes();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // Entry k of both lists must be the same gene: kinds needs one entry for each gene, in the
        // order written, or the wrong record is patched.
        const auto at = source.geneOffsets()[k];
        if (kinds[k] == GENUS) out[at + 12] = genomeGenus;
        if (kinds[k] == APPEARANCE) {
            out[at + 13] = breedByte;
            out[at + 14] = appearanceGenus;
        }
    }
    return out;
}

// The creature subtypes of every gene of the fixture (other types as 255), in order.
std::vector<std::uint8_t> creatureKinds(const genetics::Genome& genome) {
    std::vector<std::uint8_t> kinds;
    // A subtype counts only together with its type. Without the 255, a gene of another type with
    // subtype 1 would be patched as a genus gene.
    for (const auto& gene : genome) kinds.push_back(gene.geneType() == CREATURE ? gene.geneSubType() : 255);
    return kinds;
}

TEST(GenomeRetarget, RewritesEveryGenusAndAppearanceGeneAndNothingElse) {
    struct Case {
        BreedSlot slot;
        std::int32_t genomeGenus;
        std::uint8_t breedByte;
        std::uint8_t appearanceGenus;
    };
    // The breed byte counts from a as 0 and ignores case: B gives 1, both Z and z give 25. Slot
    // genus 5 expects appearance genus 1, while the genus gene takes genomeGenus whatever the
    // slot's genus is.
    const Case cases[] = {
        {{1, 'B'}, 2, 1, 1},
        {{5, 'c'}, 0, 2, 1},
        {{4, 'a'}, 3, 0, 0},
        {{3, 'Z'}, 1, 25, 3},
        {{0, 'z'}, 0, 25, 0},
    };
    const auto source = genetics::fixtures::everyKindGenome(3);
    const auto genome = parseGenome(source.bytes(), genetics::ParseMode::Lenient);
    const auto kinds = creatureKinds(genome);
    // Without these counts the comparison could pass on a fixture that has nothing to patch. Two
    // appearance genes also show that retargeting does not stop at the first.
    ASSERT_EQ(std::count(kinds.begin(), kinds.end(), APPEARANCE), 2);
    ASSERT_EQ(std::count(kinds.begin(), kinds.end(), GENUS), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot.genus) + c.slot.breed);
        const auto output = retargetGenome(genome, c.genomeGenus, c.slot);
        EXPECT_EQ(output, expectedOutput(source, kinds, static_cast<std::uint8_t>(c.genomeGenus), c.breedByte,
                                         c.appearanceGenus));
    }
    // The source is never changed: the first slot again gives the first answer.
    EXPECT_EQ(retargetGenome(genome, 2, {1, 'B'}), expectedOutput(source, kinds, 2, 1, 1));
}

TEST(GenomeRetarget, BreedMustBeALetter) {
    const auto genome = parseGenome(genetics::fixtures::everyKindGenome(3).bytes(), genetics::ParseMode::Lenient);
    struct Case {
        char breed;
        std::string found;
    };
    // In ASCII the backquote comes right before a, the brace right after z and the at sign right
    // before A, so these catch a range check that is off by one. Byte E9 is expected in the
    // message as C3 A9, the UTF-8 form of U+00E9.
    const Case cases[] = {{'1', "1"}, {'`', "`"}, {'{', "{"}, {'@', "@"}, {'\xE9', "\xC3\xA9"}};
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { retargetGenome(genome, 0, {0, c.breed}); }),
                  "GenomeRetargetException: Invalid breed char; Expected value a..z; Found: " + c.found);
    }
}

TEST(GenomeRetarget, GenomeWithoutAGenusGeneChangesOnlyItsAppearanceGenes) {
    GenomeBytes source(3);
    std::vector<std::uint8_t> kinds;
    for (const auto& kind : genetics::fixtures::everyKind(3)) {
        // The skipped kind gets neither a gene nor an entry in kinds, so the two lists stay in
        // step.
        if (kind.name == "Creature::Genus") continue;
        source.gene(kind);
        kinds.push_back(kind.type == CREATURE ? kind.subType : 255);
    }
    source.end();
    const auto genome = parseGenome(source.bytes(), genetics::ParseMode::Lenient);
    // With no genus entry in kinds, the 0 is patched in nowhere. Breed q gives byte 16 and slot
    // genus 2 is written unchanged.
    EXPECT_EQ(retargetGenome(genome, 3, {2, 'q'}), expectedOutput(source, kinds, 0, 'q' - 'a', 2));
}

// Padding after "gend", stray bytes between genes and extension blocks after the wrong gene
// are not part of the genome: the output is the bare version-3 file.
TEST(GenomeRetarget, OutputHasNoPaddingOrStrayBytes) {
    const auto clean = GenomeBytes(3).gene(3, 0, {1, 2, 3, 4, 5}).gene(CREATURE, APPEARANCE, {1, 7, 3}).end();
    auto padded = clean.bytes();
    // The added bytes are zeros up to a length of 20001. The expected output comes from the
    // shorter clean file, so padding that was copied through would fail the comparison.
    padded.resize(20001, 0);
    const auto stray = GenomeBytes(3)
                           .gene(3, 0, {1, 2, 3, 4, 5})
                           .raw("junk")
                           .gene(CREATURE, APPEARANCE, {1, 7, 3})
                           .raw("gext")
                           .raw(Bytes{1, 2})
                           .end()
                           .bytes();
    // One expectation serves both inputs because it is patched from the clean bytes. The
    // appearance body 1, 7, 3 becomes 1, 4, 1: the part stays, e gives 4 and slot genus 1 replaces
    // the 3.
    const auto expected = expectedOutput(clean, {255, APPEARANCE}, 0, 4, 1);
    for (const auto& input : {padded, stray}) {
        const auto genome = parseGenome(input, genetics::ParseMode::Lenient);
        EXPECT_EQ(retargetGenome(genome, 0, {1, 'e'}), expected);
    }
}

// Older genes keep their layouts when written, so under a version-3 header they would make
// a file the game cannot read.
TEST(GenomeRetarget, RefusesGenomesOfEarlierVersions) {
    for (const std::int32_t version : {1, 2}) {
        // Parsing stands outside failureOf, so the expected refusal has to come from
        // retargetGenome and not from reading the older genome.
        const auto genome =
            parseGenome(genetics::fixtures::everyKindGenome(version).bytes(), genetics::ParseMode::Lenient);
        EXPECT_EQ(failureOf([&] { retargetGenome(genome, 0, {0, 'a'}); }),
                  "GenomeRetargetException: Cannot retarget a version-" + std::to_string(version) +
                      " genome; only version-3 genomes can be written for a breed slot");
    }
}

// Covers both sides of the wrap: 3 stays 3 and 4 becomes 0, as the remainder after division by 4
// gives, and 7 becomes 3.
TEST(GenomeRetarget, AppearanceGenusWrapsSlotsFromFourUp) {
    EXPECT_EQ(appearanceGenus({0, 'a'}), 0);
    EXPECT_EQ(appearanceGenus({3, 'a'}), 3);
    EXPECT_EQ(appearanceGenus({4, 'a'}), 0);
    EXPECT_EQ(appearanceGenus({7, 'a'}), 3);
}

}  // namespace
}  // namespace ovicraft::genome
