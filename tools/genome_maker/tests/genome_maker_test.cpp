/*
 * Checks the genome builder from two sides. One test reads the genome files already made by the
 * build and looks at their version, gene kinds and differences; the others build small
 * descriptions in memory and compare the resulting bytes, genes or error messages. The first
 * therefore needs the build's resources folder, while the others need no files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "errors/exception.hpp"
#include "genetics/genome_parser.hpp"
#include "genome_maker/genome_description.hpp"
#include "support/temp_dir.hpp"

namespace {

using ovicraft::genetics::Genome;
using ovicraft::genetics::GenomeParser::parseGenome;
using ovicraft::genome_maker::buildGenome;

// Without the environment variable the folder is looked for under the current directory.
std::filesystem::path genomeFolder() {
    const char* binary = std::getenv("OVICRAFT_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : ".") / "resources" / "genomes";
}

// Being a set, it holds a kind once however many genes have it, so the comparison is about
// coverage and not about counts.
std::set<std::pair<int, int>> kindsOf(const Genome& genome) {
    std::set<std::pair<int, int>> kinds;
    for (const auto& gene : genome) {
        gene.visit([&kinds](const auto& member) { kinds.insert({member.geneType, member.geneSubType}); });
    }
    return kinds;
}

TEST(BuiltInGenomes, EachIsAStrictVersionThreeGenomeOfEveryKindWithTheGenusGeneFirst) {
    // The same 19 type and subtype pairs as kKinds in the genome builder; the two lists have to
    // change together.
    const std::set<std::pair<int, int>> everyKind{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3},
                                                  {1, 4}, {1, 5}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
                                                  {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 0}};
    std::vector<std::vector<std::uint8_t>> files;
    for (const auto* name : {"ex47", "cfe", "twb"}) {
        SCOPED_TRACE(name);
        const auto bytes = ovicraft::testing::readFileBytes(genomeFolder() / (std::string(name) + ".gen"));
        const auto genome = parseGenome(bytes, ovicraft::genetics::ParseMode::Strict);
        EXPECT_EQ(genome.version, 3);
        // An assertion, since the next line reads the first gene.
        ASSERT_FALSE(genome.genes.empty());
        EXPECT_TRUE(genome[0].is<ovicraft::genetics::GenusGene>());
        EXPECT_EQ(kindsOf(genome), everyKind);
        std::set<int> parts;
        for (const auto& gene : genome) {
            if (const auto* appearance = gene.getIf<ovicraft::genetics::AppearanceGene>()) {
                parts.insert(appearance->part);
            }
        }
        EXPECT_EQ(parts, (std::set<int>{0, 1, 2, 3, 4, 5}));
        // Each file is compared with those read before it, which covers every pair: the second
        // with the first, the third with both.
        for (const auto& other : files) EXPECT_NE(bytes, other);
        files.push_back(bytes);
    }
    const auto companion = genomeFolder() / "cfe.gno";
    ASSERT_TRUE(std::filesystem::is_regular_file(companion));
    EXPECT_FALSE(ovicraft::testing::readFileBytes(companion).empty());
}

TEST(GenomeDescription, CompanionLinesAndCommentsAndTheWriterRoundTrip) {
    // The text mixes a comment ending in a carriage return, a blank line, an indented gene with
    // trailing blanks, and two companion lines whose bytes must come out joined.
    const auto built = buildGenome(
        "# comment\r\n\n"
        "genus 2 \"Mum\"/32 \"Dad\"/32\n"
        "  appearance 1 2 2  \n"
        "companion \"ab\" 0x10\ncompanion 7*2\n");
    EXPECT_EQ(built.companion, (ovicraft::bytes::Bytes{'a', 'b', 0x10, 7, 7}));
    const auto genome = parseGenome(built.genome, ovicraft::genetics::ParseMode::Strict);
    // Stops the test before the indexing below if a gene is missing.
    ASSERT_EQ(genome.size(), 2u);
    EXPECT_EQ(genome[0].getIf<ovicraft::genetics::GenusGene>()->genus, 2);
    EXPECT_EQ(genome[1].getIf<ovicraft::genetics::AppearanceGene>()->part, 1);
}

TEST(GenomeDescription, FaultsNameTheirLine) {
    const std::string genus = "genus 0 \"Mum\"/32 \"Dad\"/32\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"# no genus first\nappearance 1 2 2\n", "line 2: the first gene must be the genus gene"},
        {genus + "\nlimb 1 2\n", "line 3: unknown gene kind \"limb\""},
        {genus + "appearance 1 256 2\n", "line 2: \"256\" is not a number from 0 to 255"},
        {genus + "appearance 1 -1 2\n", "line 2: \"-1\" is not a number"},
        {genus + "appearance 1 2\n", "line 2: "},                    // body cut short
        {genus + "appearance 1 2 2 9\n", "line 2: "},                // a byte too many
        {"genus 0 \"Mum/32 \"Dad\"/32\n", "line 1: text \"Mum/32 has no closing quote"},
        {"genus 0 \"Mummy\"/3 \"Dad\"/32\n", "line 1: text \"Mummy\"/3 is longer than its width"},
        {"genus 0 \"Mum\"x \"Dad\"/32\n", "line 1: unexpected \"x\" after text"},
        {genus + "half-lives 1*99999\n", "line 2: \"99999\" is not a number from 0 to 4096"},
        {"# nothing\n", "the description holds no gene"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            (void)buildGenome(text);
            ADD_FAILURE() << "no failure";
        } catch (const ovicraft::Exception& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what();
        }
    }
}

}  // namespace
