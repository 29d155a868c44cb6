/*
 * Runs the compile and genome retarget commands on genomes that a game would not hatch as the
 * chosen genus asks, and checks the warnings on standard error. The warnings do not stop the work:
 * exit status stays 0 and the output file is written. Each test then repeats its command with a
 * genome that gives no cause for warning and expects silence about it, so a warning printed for
 * every genome would fail too.
 */
#include <gtest/gtest.h>

#include "genetics/tests/genome_fixture.hpp"
#include "project_fixture.hpp"

namespace ovicraft::cli::testing {
namespace {

// A genome whose every gene is switched on late and dormant, with an extended pigment gene:
// the egg is made, but the creature would not hatch as the genus asked for, and other engines
// refuse the genome.
TEST(HatchWarnings, CompileWarnsOfAGenomeTheGameWouldNotHatchAsAsked) {
    // The program is given the genus in lower case, while the message must carry its display form:
    // "grendel" in the arguments becomes "Grendel" in the warning.
    SampleProject project;
    const auto genome = project.root.write("late.gen", genetics::fixtures::everyKindGenome(3).bytes()).string();
    const auto out = project.outside("egg.agents");
    const auto result = runOvicraft({"compile", project.str(), "-o", out, "--genome", genome, "--genus", "grendel"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Genome " + genome +
                              " has no genus gene expressed at conception for either sex (one switched on at the "
                              "embryo stage, not dormant): the genus Grendel written for the slot would not take "
                              "effect\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Genome " + genome + " has 1 pigment gene with a \"gext\" extension"), std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::exists(out));

    // Without --genome the same command must not print a line about a genome. The search is for
    // "Genome " alone, so a warning of either kind would be found.
    const auto builtIn = runOvicraft({"compile", project.str(), "-o", out, "--genus", "grendel"});
    ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
    EXPECT_EQ(builtIn.err.find("Genome "), std::string::npos) << builtIn.err;
}

// Here standard error is compared as a whole, so both warnings must come in this order, the genus
// gene first and the pigment gene second, with nothing else printed.
TEST(HatchWarnings, GenomeRetargetWarnsOfWhatTheGameWouldNotHatchAsAsked) {
    ovicraft::testing::TempDir dir;
    const auto late = dir.write("late.gen", genetics::fixtures::everyKindGenome(3).bytes()).string();
    const auto out = dir.str() + "/out.gen";
    const auto result = runOvicraft({"genome", "retarget", late, "--genus", "ettin", "--slot", "2b", "-o", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "Genome " + late +
                              " has no genus gene expressed at conception for either sex (one switched on at the "
                              "embryo stage, not dormant): the genus Ettin written for the slot would not take effect\n"
                              "Genome " + late +
                              " has 1 pigment gene with a \"gext\" extension: the game reads it, but other engines "
                              "refuse such a genome and would not hatch the egg\n");
    EXPECT_TRUE(fs::exists(out));

    const auto fine = dir.write("fine.gen", genetics::fixtures::hatchableGenome().bytes()).string();
    const auto quiet = runOvicraft({"genome", "retarget", fine, "--genus", "ettin", "--slot", "2b", "-o", out});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace ovicraft::cli::testing
