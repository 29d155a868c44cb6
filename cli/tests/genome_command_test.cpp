#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "genetics/genome_parser.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fixtures = ovicraft::genetics::fixtures;
using ovicraft::testing::readFileBytes;
using ovicraft::testing::runProcess;
using ovicraft::testing::TempDir;

class GenomeCommandTest : public ::testing::Test {
protected:
    ovicraft::testing::ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), OVICRAFT_EXECUTABLE);
        return runProcess(args, {"XDG_CONFIG_HOME=" + dir.str() + "/config"});
    }
    std::string path(std::string_view name) const { return dir.str() + "/" + std::string(name); }

    TempDir dir;
};

TEST_F(GenomeCommandTest, InfoReportsKindsGenusAndAppearanceGenesAndStrayBytes) {
    auto genome = fixtures::everyKindGenome(3);
    dir.write("base.gen", genome.bytes());
    const auto result = run({"genome", "info", path("base.gen"), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto info = nlohmann::json::parse(result.out);
    EXPECT_EQ(info["version"], 3);
    EXPECT_EQ(info["geneCount"], genome.geneOffsets().size());
    EXPECT_EQ(info["kinds"]["Creature::Appearance"], 2);
    EXPECT_EQ(info["kinds"]["Creature::Genus"], 1);
    ASSERT_EQ(info["genusGenes"].size(), 1u);
    ASSERT_EQ(info["appearanceGenes"].size(), 2u);
    EXPECT_EQ(info["appearanceGenes"][1]["number"], 1);
    EXPECT_EQ(info["strayBytes"], 0);

    const auto text = run({"genome", "info", path("base.gen")});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Version: 3\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Appearance genes: 2\n"), std::string::npos) << text.out;

    // Bytes between two genes are kept by the lenient read and reported.
    auto stray = fixtures::GenomeBytes(3);
    const auto kinds = fixtures::everyKind(3);
    stray.gene(kinds.front()).raw(fixtures::ascii("junk!")).gene(kinds.back()).end();
    dir.write("stray.gen", stray.bytes());
    const auto strayInfo = nlohmann::json::parse(run({"genome", "info", path("stray.gen"), "--json"}).out);
    EXPECT_EQ(strayInfo["strayBytes"], 5);
}

// A genome cut short loses its last genes; info says so instead of passing it off as whole.
TEST_F(GenomeCommandTest, InfoReportsAMissingEndMarkerAndJunkBeforeTheFirstGene) {
    const auto kinds = fixtures::everyKind(3);
    fixtures::GenomeBytes whole(3);
    whole.raw("junk");
    for (std::size_t k = 0; k < 200; ++k) {
        whole.gene(kinds[k % kinds.size()], static_cast<std::uint8_t>(k / kinds.size()));
    }
    const auto cutAt = whole.geneOffsets()[21] + 2;
    const auto& bytes = whole.bytes();
    dir.write("cut.gen", ovicraft::bytes::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cutAt)));

    const auto result = run({"genome", "info", path("cut.gen"), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto info = nlohmann::json::parse(result.out);
    EXPECT_EQ(info["geneCount"], 21);
    EXPECT_EQ(info["endMarkerMissing"], true);
    EXPECT_EQ(info["unreadTailBytes"], 2);
    EXPECT_EQ(info["junkBeforeFirstGene"], 4);

    const auto text = run({"genome", "info", path("cut.gen")});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Genes: 21\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("End marker: missing, the genome may be cut short (2 bytes after the last gene skipped)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Junk before the first gene: 4 bytes\n"), std::string::npos) << text.out;

    // A whole genome has neither line, and says so in its JSON.
    dir.write("whole.gen", fixtures::everyKindGenome(3).bytes());
    const auto clean = run({"genome", "info", path("whole.gen")});
    EXPECT_EQ(clean.out.find("End marker"), std::string::npos) << clean.out;
    EXPECT_EQ(clean.out.find("Junk"), std::string::npos) << clean.out;
    const auto cleanInfo = nlohmann::json::parse(run({"genome", "info", path("whole.gen"), "--json"}).out);
    EXPECT_EQ(cleanInfo["endMarkerMissing"], false);
    EXPECT_EQ(cleanInfo["junkBeforeFirstGene"], 0);
}

TEST_F(GenomeCommandTest, RetargetWritesTheGenomeAndItsCompanion) {
    dir.write("in/base.gen", fixtures::everyKindGenome(3).bytes());
    dir.write("in/base.gno", "companion notes");
    const auto result =
        run({"genome", "retarget", path("in/base.gen"), "--genus", "grendel", "--slot", "1B", "-o", path("norn.b.gen")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFileBytes(path("norn.b.gno")), fixtures::ascii("companion notes"));

    const auto genome = ovicraft::genetics::GenomeParser::parseGenome(readFileBytes(path("norn.b.gen")));
    for (const auto& gene : genome) {
        if (const auto* genus = gene.getIf<ovicraft::genetics::GenusGene>()) {
            EXPECT_EQ(genus->genus, 1);
        }
        if (const auto* look = gene.getIf<ovicraft::genetics::AppearanceGene>()) {
            EXPECT_EQ(look->genus, 1);
            EXPECT_EQ(look->breed, U'b');
        }
    }
}

TEST_F(GenomeCommandTest, BadInputAndBadUsage) {
    dir.write("base.gen", fixtures::everyKindGenome(3).bytes());
    dir.write("v2.gen", fixtures::everyKindGenome(2).bytes());
    dir.write("broken.gen", "dna3gene");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string inMessage;
    };
    const std::string out = path("out.gen");
    const Case cases[] = {
        {{"genome", "info", path("missing.gen")}, 1, path("missing.gen")},
        {{"genome", "info", path("broken.gen")}, 1, ""},
        {{"genome", "retarget", path("base.gen"), "--genus", "0", "--slot", "01", "-o", out}, 1,
         "Invalid breed char; Expected value a..z; Found: 1"},
        {{"genome", "retarget", path("v2.gen"), "--genus", "0", "--slot", "0a", "-o", out}, 1, "2"},
        {{"genome", "retarget", path("missing.gen"), "--genus", "0", "--slot", "0a", "-o", out}, 1,
         "Failed to read genome bytes"},
        {{"genome", "retarget", path("base.gen"), "--genus", "elf", "--slot", "0a", "-o", out}, 2, "--genus"},
        {{"genome", "retarget", path("base.gen"), "--genus", "0", "--slot", "a", "-o", out}, 2, "--slot"},
        {{"genome", "retarget", path("base.gen"), "--genus", "0", "--slot", "0a"}, 2, "-o"},
        {{"genome", "shuffle"}, 2, "shuffle"},
        {{"genome"}, 2, "info or retarget"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << "\n" << result.err;
        EXPECT_NE(result.err.find(c.inMessage), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args.back();
    }
}

}  // namespace
