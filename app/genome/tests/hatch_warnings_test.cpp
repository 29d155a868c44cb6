/*
 * Checks the warnings hatchWarnings gives for genomes whose genus gene is not expressed at
 * conception or whose pigment gene carries an extension. Each case describes its genus genes by
 * stage and flags, genomeOf turns them into a parsed version-3 genome, and the returned list must
 * match in both text and order. A last test holds two shared fixture genomes to the same rules.
 */
#include "genome/hatch_warnings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "genetics/genome_parser.hpp"
#include "genetics/tests/genome_fixture.hpp"

namespace ovicraft::genome {
namespace {

using bytes::Bytes;
using genetics::fixtures::GenomeBytes;

// These are single bits of the flags byte, so a header can combine them. A gene with neither sex
// bit counts for both sexes.
constexpr std::uint8_t MALE_ONLY = 8;
constexpr std::uint8_t FEMALE_ONLY = 16;
constexpr std::uint8_t DORMANT = 32;

genetics::fixtures::KindSample kind(const std::string& name) {
    for (const auto& sample : genetics::fixtures::everyKind(3)) {
        if (sample.name == name) return sample;
    }
    // A misspelt name stops the test here instead of building a genome that lacks the gene.
    throw std::logic_error("no kind " + name);
}

// A genus gene's header as the game reads it: its switch-on stage and its flags.
struct GenusHeader {
    // Stage 0 is the embryo stage and counts as expressed at conception; stage 1 is already too
    // late.
    std::uint8_t switchOn;
    std::uint8_t flags;
};

// A version-3 genome of the given genus genes and a pigment gene, with or without "gext".
genetics::Genome genomeOf(const std::vector<GenusHeader>& genusGenes, bool extendedPigment) {
    GenomeBytes genome(3);
    for (const auto& header : genusGenes) {
        genome.gene(kind("Creature::Genus")).lastGeneExpression(header.switchOn, header.flags);
    }
    auto pigment = kind("Creature::Pigment");
    // The sample's body includes the extension, and cutting it to two bytes leaves a plain pigment
    // gene. The sample is a copy, so later calls still get the full body.
    if (!extendedPigment) pigment.body.resize(2);
    genome.gene(pigment).end();
    return genetics::GenomeParser::parseGenome(genome.bytes(), genetics::ParseMode::Strict);
}

// The sex named is the one left without an expressed gene: a genome with only a male gene warns
// about females.
std::string genusWarning(const std::string& who, const std::string& genus) {
    return "Genome g.gen has no genus gene expressed at conception for " + who +
           " (one switched on at the embryo stage, not dormant): the genus " + genus +
           " written for the slot would not take effect";
}

TEST(HatchWarnings, AGenusTheGenomeCannotExpressAndAnExtensionOtherEnginesRefuse) {
    // The flags 0x07 set none of the three bits named above, so that gene is expressed for both
    // sexes and makes up for the dormant one before it. Slot genus 1, passed in the loop, appears
    // as Grendel in the texts.
    const struct {
        std::string fault;
        std::vector<GenusHeader> genusGenes;
        bool extendedPigment;
        std::vector<std::string> expected;
    } cases[] = {
        {"expressed for both sexes", {{0, 0}}, false, {}},
        {"one gene for each sex", {{0, MALE_ONLY}, {0, FEMALE_ONLY}}, false, {}},
        {"an expressed gene after a dormant one", {{0, DORMANT}, {0, 0x07}}, false, {}},
        {"no genus gene", {}, false, {genusWarning("either sex", "Grendel")}},
        {"switched on later in life", {{1, 0}}, false, {genusWarning("either sex", "Grendel")}},
        {"dormant", {{0, DORMANT}}, false, {genusWarning("either sex", "Grendel")}},
        {"males only", {{0, MALE_ONLY}}, false, {genusWarning("females", "Grendel")}},
        {"females only", {{0, FEMALE_ONLY}}, false, {genusWarning("males", "Grendel")}},
        {"a pigment extension",
         {{0, 0}},
         true,
         {"Genome g.gen has 1 pigment gene with a \"gext\" extension: the game reads it, but other engines refuse "
          "such a genome and would not hatch the egg"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hatchWarnings(genomeOf(c.genusGenes, c.extendedPigment), 1, "g.gen"), c.expected) << c.fault;
    }
}

TEST(HatchWarnings, TheFixturesOfOtherTestsAreWhatTheyClaim) {
    const auto parsed = [](const GenomeBytes& genome) {
        return genetics::GenomeParser::parseGenome(genome.bytes(), genetics::ParseMode::Strict);
    };
    EXPECT_EQ(hatchWarnings(parsed(genetics::fixtures::hatchableGenome()), 0, "g.gen"), std::vector<std::string>{});
    // Every gene of this one is switched on late and dormant, and its pigment gene is extended.
    EXPECT_EQ(hatchWarnings(parsed(genetics::fixtures::everyKindGenome(3)), 0, "g.gen").size(), 2u);
}

}  // namespace
}  // namespace ovicraft::genome
