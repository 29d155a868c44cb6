/*
 * Exercises GenomeFile on real files in a temporary folder: the cached parse, the warnings, the
 * failures and the companion file. The fixture writes a genome, admits its path to the host's
 * scope and reads through a project holder. Several tests delete or create the source between
 * calls, so that the outcome shows whether the kept parse or the disk was used. Captured log lines
 * are compared as whole lists where their number and order matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "genetics/genome_exceptions.hpp"
#include "genetics/genome_parser.hpp"
#include "genetics/tests/genome_fixture.hpp"
#include "genome/genome_file.hpp"
#include "host/headless_host.hpp"
#include "log/log.hpp"
#include "project/project_file_system_holder.hpp"
#include "support/failure_of.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_value.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_host.hpp"
#include "vfs/vfs_switches.hpp"

namespace ovicraft::genome {
namespace {

namespace fixtures = genetics::fixtures;

// The temporary folder and the host come from the TempHost base, so they exist before the members
// below are built and outlive them.
class GenomeFileTest : public ::testing::Test, public ovicraft::testing::TempHost<> {
protected:
    GenomeFileTest() {
        genomePath = root.write("breeds/base.gen", fixtures::everyKindGenome(3).bytes()).string();
        host.scope().allowFile(genomePath);
    }
    // The log is reached through static calls, so its state would otherwise carry over into the
    // next test.
    ~GenomeFileTest() override { log::Log::reset(); }

    // Gives either outcome as text, "(no failure)" for success, so a test can compare it directly.
    std::string failureOf(GenomeFile& file, std::int32_t genus, BreedSlot slot) {
        return ovicraft::testing::failureOf([&] { file.getGenomeForSlot(*holder.vfs(), genus, slot); });
    }

    // Declared before the holder so that the switch is already set when the holder is built.
    ovicraft::testing::ScopedValue<std::atomic<bool>> relativePaths{vfs::VfsSwitches::pathsMustBeAbsolute, false};
    project::ProjectFileSystemHolder holder{host};
    std::string genomePath;
};

TEST_F(GenomeFileTest, ReadsTheSourceOnceAndRetargetsFromTheCachedParse) {
    ovicraft::testing::LogCapture log;
    GenomeFile file(":norn.gen", genomePath);
    auto& fs = *holder.vfs();

    const auto first = file.getGenomeForSlot(fs, 2, BreedSlot{1, 'B'});
    EXPECT_EQ(file.getGenomeForSlot(fs, 2, BreedSlot{1, 'B'}), first);
    // With the source gone, the calls below can work only from the parse kept by the first one.
    std::filesystem::remove(genomePath);
    const auto other = file.getGenomeForSlot(fs, 0, BreedSlot{1, 'c'});
    EXPECT_NE(other, first);
    // The cache holds one retargeting and slot c has replaced this one, so it is made anew; equal
    // bytes show that the kept parse was not altered.
    EXPECT_EQ(file.getGenomeForSlot(fs, 2, BreedSlot{1, 'B'}), first);
    // parsedSource logs this line just before it reads, so one line after four calls means one
    // read.
    EXPECT_EQ(log.messages("info"), std::vector<std::string>{"LoadGenome in FS: FileSystemWithInputFiles"});

    // What came out is the retargeted source: parse it and look at the two rewritten kinds.
    const auto genome = genetics::GenomeParser::parseGenome(first, genetics::ParseMode::Strict);
    EXPECT_EQ(genome.version, 3);
    std::size_t appearance = 0;
    for (const auto& gene : genome) {
        if (const auto* genus = gene.getIf<genetics::GenusGene>()) {
            EXPECT_EQ(genus->genus, 2);
        }
        if (const auto* look = gene.getIf<genetics::AppearanceGene>()) {
            EXPECT_EQ(look->genus, 1);
            EXPECT_EQ(look->breed, U'b');
            ++appearance;
        }
    }
    // Also makes sure that the loop met appearance genes at all; with none, its checks would pass
    // without testing anything.
    EXPECT_EQ(appearance, 2u);
}

// The lenient read keeps what it can of a damaged source, and says what it passed over.
TEST_F(GenomeFileTest, WarnsOfASourceCutShortOrWithBytesThatBelongToNoGene) {
    const auto kinds = fixtures::everyKind(3);
    fixtures::GenomeBytes whole(3);
    for (std::size_t k = 0; k < 200; ++k) {
        whole.gene(kinds[k % kinds.size()], static_cast<std::uint8_t>(k / kinds.size()));
    }
    whole.end();
    // Cut three bytes into the 22nd gene's marker.
    const auto cutAt = whole.geneOffsets()[21] + 3;
    // Index 21 is the start of the 22nd gene, so the 21 before it stay whole and the 3 bytes after
    // them are the ones reported as skipped.
    const bytes::Bytes cut(whole.bytes().begin(), whole.bytes().begin() + static_cast<std::ptrdiff_t>(cutAt));
    const auto junk = fixtures::GenomeBytes(3).raw("junk").gene(kinds[0]).end().bytes();
    // The fixture's genes are dormant and its pigment genes extended, which is warned of too.
    const auto genus = "Genome " + genomePath +
                       " has no genus gene expressed at conception for either sex (one switched on at the embryo "
                       "stage, not dormant): the genus Norn written for the slot would not take effect";
    const auto gext = [&](const std::string& count) {
        return "Genome " + genomePath + " has " + count +
               " with a \"gext\" extension: the game reads it, but other engines refuse such a genome and would "
               "not hatch the egg";
    };
    // Warnings are listed in the order they are logged: the one about skipped bytes comes from the
    // parse, before the hatch warnings. The junk source holds a single gene, not a pigment gene,
    // so it lacks the extension warning.
    const struct {
        bytes::Bytes source;
        std::size_t genes;
        std::vector<std::string> warnings;
    } cases[] = {
        {cut, 21,
         {"Genome " + genomePath + " has no end marker \"gend\" and may be cut short: 21 genes read, 3 bytes skipped",
          genus, gext("1 pigment gene")}},
        {junk, 1, {"Genome " + genomePath + ": 4 bytes that belong to no gene were skipped", genus}},
        {whole.bytes(), 200, {genus, gext("10 pigment genes")}},
    };
    for (const auto& c : cases) {
        ovicraft::testing::LogCapture log;
        root.write("breeds/base.gen", c.source);
        // Each case needs a new record, since one that had already parsed would not see the
        // rewritten file.
        GenomeFile file(":norn.gen", genomePath);
        const auto written = file.getGenomeForSlot(*holder.vfs(), 0, BreedSlot{0, 'a'});
        EXPECT_EQ(log.messages("warning"), c.warnings);
        // Parses the output again to show that the genes counted as read were also written.
        EXPECT_EQ(genetics::GenomeParser::parseGenome(written).size(), c.genes);
    }
}

// The window's compile and the command line's both retarget here: each egg made from such a
// genome is warned of, even when the retargeting itself is kept from an earlier compile.
TEST_F(GenomeFileTest, WarnsOfEveryRetargetTheGameWouldNotHatchAsAsked) {
    GenomeFile file(":norn.gen", genomePath);
    // The second pass asks for the same genus and slot, so its bytes come from the cache while
    // both warnings must still be logged.
    for (int compile = 0; compile < 2; ++compile) {
        // A capture for each pass keeps the count to one compile.
        ovicraft::testing::LogCapture log;
        file.getGenomeForSlot(*holder.vfs(), 1, BreedSlot{1, 'b'});
        const auto warnings = log.messages("warning");
        ASSERT_EQ(warnings.size(), 2u) << compile;
        EXPECT_NE(warnings[0].find("the genus Grendel written for the slot would not take effect"), std::string::npos);
        EXPECT_NE(warnings[1].find("\"gext\""), std::string::npos);
    }
    ovicraft::testing::LogCapture log;
    root.write("breeds/base.gen", fixtures::hatchableGenome().bytes());
    // Uses a new record because the one above still holds the parse of the old file.
    GenomeFile(":norn.gen", genomePath).getGenomeForSlot(*holder.vfs(), 1, BreedSlot{1, 'b'});
    EXPECT_EQ(log.messages("warning"), std::vector<std::string>{});
}

TEST_F(GenomeFileTest, AnUnreadableSourceFailsWithItsCauseAndCachesNothing) {
    const auto missing = root.str() + "/breeds/missing.gen";
    // The missing path is admitted too, so the failure comes from the absent file and not from the
    // scope.
    host.scope().allowFile(missing);
    GenomeFile file(":norn.gen", missing);
    try {
        file.getGenomeForSlot(*holder.vfs(), 0, BreedSlot{0, 'a'});
        FAIL() << "no failure";
    } catch (const GenomeFileException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to read genome bytes; FileNotFoundException: Cannot read bytes. File: <" +
                                             missing + "> does not exist");
        // The original exception travels along as the cause, besides being worded in the message.
        EXPECT_TRUE(e.cause());
    }
    // Once the file exists, the same record succeeds, which shows that the failed read left
    // nothing in the cache.
    std::filesystem::copy_file(genomePath, missing);
    EXPECT_NO_THROW(file.getGenomeForSlot(*holder.vfs(), 0, BreedSlot{0, 'a'}));
}

TEST_F(GenomeFileTest, ABadBreedFailsAfterParsingAndKeepsTheParse) {
    GenomeFile file(":norn.gen", genomePath);
    EXPECT_EQ(failureOf(file, 0, BreedSlot{0, '1'}),
              "GenomeRetargetException: Invalid breed char; Expected value a..z; Found: 1");
    // The breed is checked only after the source was parsed, so the next call can succeed without
    // the file.
    std::filesystem::remove(genomePath);
    EXPECT_EQ(failureOf(file, 0, BreedSlot{0, 'a'}), "(no failure)");
}

TEST_F(GenomeFileTest, AnInvalidGenomeFailsWithTheParseFailure) {
    root.write("breeds/base.gen", "not a genome at all");
    GenomeFile file(":norn.gen", genomePath);
    // The parser's own exception type is expected here, not the GenomeFileException used for
    // failed reads.
    EXPECT_THROW(file.getGenomeForSlot(*holder.vfs(), 0, BreedSlot{0, 'a'}), genetics::GenomeParseException);
}

TEST_F(GenomeFileTest, CopiesCompareByNameAndPathAndStartWithAnEmptyCache) {
    GenomeFile file(":norn.gen", genomePath);
    file.getGenomeForSlot(*holder.vfs(), 0, BreedSlot{0, 'a'});
    GenomeFile copy = file;
    EXPECT_EQ(copy, file);
    EXPECT_FALSE(file.withFilename("other.gen") == file);
    // From here the original can still answer from its parse, while the copy has to read the file
    // and fails.
    std::filesystem::remove(genomePath);
    EXPECT_EQ(failureOf(file, 0, BreedSlot{0, 'a'}), "(no failure)");
    EXPECT_NE(failureOf(copy, 0, BreedSlot{0, 'a'}).find("Failed to read genome bytes"), std::string::npos);
}

TEST_F(GenomeFileTest, CompanionPaths) {
    // A companion needs both a folder and a file name: "base.gen" lacks the first, and the path
    // ending in a slash lacks the second.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"/home/user/breeds/base.gen", "/home/user/breeds/base.gno"},
        {"resource:genomes/ex47.gen", "resource:genomes/ex47.gno"},
        {"base.gen", std::nullopt},
        {"/home/user/breeds/", std::nullopt},
    };
    for (const auto& [source, companion] : cases) EXPECT_EQ(GenomeFile("x", source).gnoPath(), companion) << source;
}

TEST_F(GenomeFileTest, CompanionIsReadOnceTheHostAdmitsIt) {
    GenomeFile file(":norn.gen", genomePath);
    EXPECT_EQ(file.gnoFile(*holder.vfs(), holder), std::nullopt);  // no companion yet
    // The earlier absence is not remembered, so the same record finds the companion now.
    root.write("breeds/base.gno", "notes");
    EXPECT_EQ(file.gnoFile(*holder.vfs(), holder), (bytes::Bytes{'n', 'o', 't', 'e', 's'}));
}

// Turns down every companion and otherwise behaves as the headless host does.
class RefusingHost final : public host::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    bool addGno(const std::string&) override { return false; }
};

TEST_F(GenomeFileTest, NoCompanionWhenTheHostRefusesIt) {
    root.write("breeds/base.gno", "notes");
    RefusingHost refusing(ovicraft::testing::hostFoldersIn(root), diagnostics);
    // Without this, an unreadable file would give the same empty result, and the test could not
    // tell it from a refusal.
    refusing.scope().allowDirectory(root.str() + "/breeds", true);  // readable, yet not admitted
    project::ProjectFileSystemHolder refusingHolder(refusing);
    EXPECT_EQ(GenomeFile("x", genomePath).gnoFile(*refusingHolder.vfs(), refusingHolder), std::nullopt);
}

}  // namespace
}  // namespace ovicraft::genome
