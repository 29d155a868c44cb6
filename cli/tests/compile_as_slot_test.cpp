/*
 * Runs compile with --as-slot on copies of a sample breed in slot 0z and reads back the agent it
 * writes. The main test works out the renamed part files from the project's folders, compares them
 * with the agent's FILE blocks, then checks that the genome inside was moved to the same slot. The
 * other tests cover targets that are refused, the breed's own slot, which must give the plain
 * compile's bytes, and targets that are not slots. Each case makes its own SampleProject, so files
 * renamed or copied for one case do not reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "genetics/appearance_gene.hpp"
#include "genetics/genome_parser.hpp"
#include "genetics/genus_gene.hpp"
#include "project_fixture.hpp"

namespace ovicraft::cli::testing {
namespace {

using ovicraft::testing::readFileBytes;

// Returns a pointer into agent.blocks, so it holds only while the agent lives and its blocks are
// unchanged. A block of another type with the same name is passed over, and null means there is no
// such file.
const pray::PrayFileBlock* fileBlockNamed(const pray::PrayFile& agent, const std::string& name) {
    const auto found = std::ranges::find_if(
        agent.blocks, [&](const pray::PrayFileBlock& b) { return b.type == "FILE" && b.name == name; });
    return found == agent.blocks.end() ? nullptr : &*found;
}

// The sample breed's part files (slot 0z) as the target slot names them, worked out here from
// the files on disk: the genus digit keeps the gender, the breed letter is the target's.
std::vector<std::string> expectedPartNames(const SampleProject& project, char genus, char breed) {
    std::vector<std::string> names;
    // directory_iterator does not descend, so Body Data has to be listed beside the project folder
    // itself.
    for (const auto& folder : {project.folder, project.folder / "Body Data"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            auto name = entry.path().filename().string();
            const auto extension = entry.path().extension();
            const bool part = extension == ".c16" || extension == ".C16" || extension == ".att";
            // A part file's name has four characters and a four-character extension, as in
            // a44z.c16, which makes 8. Files with names of another length or with other extensions
            // are left out.
            if (!entry.is_regular_file() || name.size() != 8 || !part) continue;
            // Digits 0 to 3 are male and 4 to 7 female. With genus '0', n46z has '4', which is not
            // below '4', so it becomes '0' + 4 = '4' and stays female. The sum is an int, hence
            // the cast.
            name[1] = static_cast<char>(name[1] < '4' ? genus : genus + 4);
            // Only a capital Z gives a capital letter: for breed 'q', B04Z.C16 becomes B04Q.C16
            // while a44z.c16 becomes a44q.c16.
            name[3] = name[3] == 'Z' ? static_cast<char>(breed - 'a' + 'A') : breed;
            names.push_back(name);
        }
    }
    // Folders are listed in no fixed order, so the names are sorted; the caller sorts the agent's
    // names as well before comparing.
    std::ranges::sort(names);
    return names;
}

TEST(CompileAsSlot, TheEggCarriesTheBreedUnderTheTargetSlotsNamesWithItsGenome) {
    // The second case gives its target with a capital letter, and the slot is expected to be
    // reported in lower case.
    const struct {
        std::string target;
        std::string targetShown;
        std::string genomeName;
        std::uint8_t genus;
        // A part file of the sample breed and its name in the target.
        std::string source;
        std::string renamed;
    } cases[] = {
        {"0q", "0q", "norn.project.cfe", 0, "Body Data/n46z.att", "n46q.att"},
        {"0C", "0c", "norn.project.cfe", 0, "a44z.c16", "a44c.c16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        SampleProject project;
        // A name in capitals keeps its capitals.
        fs::rename(project.sprite("b04z.c16"), project.sprite("B04Z.C16"));
        const auto out = project.outside("egg.agents");
        const auto result = runOvicraft({"compile", project.str(), "--as-slot", c.target, "--json", "-o", out});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["slot"], "0z");
        EXPECT_EQ(json["targetSlot"], c.targetShown);
        EXPECT_EQ(json["genomeGenus"], c.genus);

        const auto agent = readAgent(out);
        auto names = fileBlockNames(agent);
        // Every FILE block is announced by the dependency of its number.
        ASSERT_EQ(intTag(agent, "Dependency Count"), static_cast<std::int32_t>(names.size()));
        // Dependency tags count from 1 and the vector from 0, so "Dependency 1" must name
        // names[0]. This has to run before names is thinned out and sorted below, since it relies
        // on the order of the blocks.
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(stringTag(agent, "Dependency " + std::to_string(k + 1)), names[k]) << k;
        }
        // These four files are named after the project, not the slot. They are taken out of the
        // list so that what remains can be compared with the renamed part files alone.
        const auto generated = {c.genomeName + ".gen", c.genomeName + ".gno", std::string("project_male_glyph.c16"),
                                std::string("project_female_glyph.c16")};
        for (const auto& name : generated) {
            const auto at = std::ranges::find(names, name);
            // The assertion must come before erase, because erasing the end iterator is undefined.
            ASSERT_NE(at, names.end()) << name;
            names.erase(at);
        }
        std::ranges::sort(names);
        const auto genus = static_cast<char>('0' + c.genus);
        const char breed = c.targetShown[1];
        EXPECT_EQ(names, expectedPartNames(project, genus, breed));
        // For target 0q this builds "B" + '0' + "4" + 'Q' + ".C16", that is B04Q.C16, the new name
        // of the sprite put in capitals above.
        const auto capitals = std::string("B") + genus + "4" + static_cast<char>(breed - 'a' + 'A') + ".C16";
        EXPECT_NE(std::ranges::find(names, capitals), names.end());

        const auto* renamed = fileBlockNamed(agent, c.renamed);
        ASSERT_NE(renamed, nullptr);
        // Only the name moves to the new slot; the file's bytes stay those of the source.
        EXPECT_EQ(renamed->data, readFileBytes(project.folder / c.source));

        EXPECT_EQ(stringTag(agent, "Genetics File"), c.genomeName);
        const auto* genomeBlock = fileBlockNamed(agent, c.genomeName + ".gen");
        ASSERT_NE(genomeBlock, nullptr);
        // The counters show that the loop met genes of both kinds. Without them a genome with
        // neither would pass, as no check inside the loop would run.
        std::size_t genusGenes = 0;
        std::size_t appearanceGenes = 0;
        for (const auto& gene : genetics::GenomeParser::parseGenome(genomeBlock->data)) {
            if (const auto* declared = gene.getIf<genetics::GenusGene>()) {
                ++genusGenes;
                EXPECT_EQ(declared->genus, c.genus);
            }
            if (const auto* look = gene.getIf<genetics::AppearanceGene>()) {
                ++appearanceGenes;
                EXPECT_EQ(look->genus, c.genus);
                // The gene holds its breed as a char32_t, so the lower-case letter is widened
                // before the comparison.
                EXPECT_EQ(look->breed, static_cast<char32_t>(breed));
            }
        }
        EXPECT_GT(genusGenes, 0u);
        EXPECT_GT(appearanceGenes, 0u);
    }
}

// Copies of slot z files under the letter c make the target slot occupied. One ATT file is enough
// for a refusal, and its name in capitals counts as well: C02C.ATT still belongs to slot 0c.
TEST(CompileAsSlot, ATargetSlotTheProjectHasFilesOfIsRefusedNamingThem) {
    const struct {
        std::string what;
        std::vector<std::pair<std::string, std::string>> copies;  // from, to (below the project)
        std::vector<std::string> named;
    } cases[] = {
        {"a sprite and an ATT file",
         {{"a04z.c16", "a04c.c16"}, {"Body Data/a44z.att", "Body Data/a44c.att"}},
         {"a04c.c16", "Body Data/a44c.att"}},
        {"an ATT file alone", {{"Body Data/c02z.att", "Body Data/C02C.ATT"}}, {"Body Data/C02C.ATT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleProject project;
        for (const auto& [from, to] : c.copies) fs::copy_file(project.folder / from, project.folder / to);
        const auto out = project.outside("egg.agents");
        const auto result = runOvicraft({"compile", project.str(), "--slot", "0z", "--as-slot", "0c", "-o", out});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        // The line about the two slots is expected on standard output even though the compile is
        // then refused.
        EXPECT_NE(result.out.find("Breed slot 0z of " + project.str() + ", compiled into slot 0c:"), std::string::npos)
            << result.out;
        EXPECT_NE(result.err.find("Cannot compile into breed slot 0c: the project has files of that slot already"),
                  std::string::npos)
            << result.err;
        for (const auto& name : c.named) EXPECT_NE(result.err.find(name), std::string::npos) << name;
        // The refusal must come before an output file is left at the path.
        EXPECT_FALSE(fs::exists(out));
    }
}

// The breed keeps its files' genus: only its letter moves.
TEST(CompileAsSlot, ATargetOfAnotherGenusIsRefused) {
    // The sample breed is in slot 0z, so 1c differs in the genus digit as well as the letter. It
    // is a well-formed slot, which is why the exit code is 1 and not the 2 of a usage error.
    SampleProject project;
    const auto out = project.outside("egg.agents");
    const auto result = runOvicraft({"compile", project.str(), "--as-slot", "1c", "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Cannot compile into breed slot 1c: a breed moves to another letter of its own genus, "
                              "its files' part, genus, gender and age kept; choose a slot 0a to 0z"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST(CompileAsSlot, TheBreedsOwnSlotIsThePlainCompile) {
    SampleProject project;
    const auto plain = project.outside("plain.agents");
    const auto own = project.outside("own.agents");
    ASSERT_EQ(runOvicraft({"compile", project.str(), "-o", plain}).exitCode, 0);
    // The capital Z must be taken as the same slot, so this run has nothing to rename and does not
    // mention a target slot.
    const auto result = runOvicraft({"compile", project.str(), "--as-slot", "0Z", "-o", own});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find("compiled into slot"), std::string::npos) << result.out;
    // The runs write to different paths, so equal bytes also show that the output's name does not
    // get into the agent.
    EXPECT_EQ(readFileBytes(own), readFileBytes(plain));
}

TEST(CompileAsSlot, ATargetThatIsNoSlotIsAUsageError) {
    // A slot is one genus digit from 0 to 3 and one letter. The cases break that in turn: a digit
    // too high, no letter, a character too many, a letter where the digit belongs, and a sign in
    // place of the letter.
    for (const std::string bad : {"4c", "0", "0ab", "x1", "0-"}) {
        SCOPED_TRACE(bad);
        SampleProject project;
        const auto out = project.outside("egg.agents");
        const auto result = runOvicraft({"compile", project.str(), "--as-slot", bad, "-o", out});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("--as-slot '" + bad + "' is not a breed slot"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
}  // namespace ovicraft::cli::testing
