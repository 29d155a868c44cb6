/*
 * Runs the built ovicraft executable as a child process and checks what `genome info` and `genome
 * retarget` print, write and return. Inputs are assembled byte by byte from genome fixtures, saved
 * in a temporary directory that belongs to one test, and passed to the command by path. JSON
 * output is parsed before it is compared, while plain text and error messages are compared as
 * strings. Success exits with 0, input that cannot be used with 1, and wrong usage with 2; both
 * kinds of failure must leave standard output empty and no output file behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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
    // The list is taken by value, so putting the executable in front leaves the caller's arguments
    // as they were. XDG_CONFIG_HOME points into the test's own directory, which keeps the settings
    // of whoever runs the tests out of the result.
    ovicraft::testing::ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), OVICRAFT_EXECUTABLE);
        return runProcess(args, {"XDG_CONFIG_HOME=" + dir.str() + "/config"});
    }
    // Only joins strings and never looks at the disk, so it also serves for inputs that must be
    // missing and outputs not yet written.
    std::string path(std::string_view name) const { return dir.str() + "/" + std::string(name); }

    // GoogleTest builds a new fixture object for each test, so no file written by one test is seen
    // by another.
    TempDir dir;
};

TEST_F(GenomeCommandTest, InfoReportsKindsGenusAndAppearanceGenesAndStrayBytes) {
    auto genome = fixtures::everyKindGenome(3);
    dir.write("base.gen", genome.bytes());
    const auto result = run({"genome", "info", path("base.gen"), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto info = nlohmann::json::parse(result.out);
    EXPECT_EQ(info["version"], 3);
    // The expected count comes from the fixture's own list of offsets, so it follows when the
    // fixture gains a gene.
    EXPECT_EQ(info["geneCount"], genome.geneOffsets().size());
    EXPECT_EQ(info["kinds"]["Creature::Appearance"], 2);
    EXPECT_EQ(info["kinds"]["Creature::Genus"], 1);
    ASSERT_EQ(info["genusGenes"].size(), 1u);
    // Must stop the test on failure: `info` is const, and indexing a const JSON array past its end
    // is undefined, so element 1 may be read only once the size is known.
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
    // "junk!" is five bytes lying after one complete gene and before the next, hence the 5
    // expected below.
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
    // Gene k has kind k % size and the second argument k / size, which goes up by one each time
    // the kinds have all been used, so repeats of a kind differ. With k below 200 the value always
    // fits in a byte.
    for (std::size_t k = 0; k < 200; ++k) {
        whole.gene(kinds[k % kinds.size()], static_cast<std::uint8_t>(k / kinds.size()));
    }
    // Entry 21 is where the 22nd gene starts. Cutting two bytes later leaves genes 0 to 20 whole,
    // which gives the count of 21, and two bytes of the next one, which gives the unread tail of
    // 2.
    const auto cutAt = whole.geneOffsets()[21] + 2;
    // Bound once so that both iterators below come from the same container, whatever bytes()
    // returns.
    const auto& bytes = whole.bytes();
    dir.write("cut.gen", ovicraft::bytes::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cutAt)));

    const auto result = run({"genome", "info", path("cut.gen"), "--json"});
    // A cut genome is still a success for info: the damage is reported in the output, not through
    // the exit status.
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
    // Input and output differ in both directory and stem, so the companion has to be found beside
    // the input and named after the output.
    dir.write("in/base.gen", fixtures::everyKindGenome(3).bytes());
    dir.write("in/base.gno", "companion notes");
    // The slot letter is given in upper case and the genus by name; the genes read back below must
    // hold the lower-case letter and the number 1.
    const auto result =
        run({"genome", "retarget", path("in/base.gen"), "--genus", "grendel", "--slot", "1B", "-o", path("norn.b.gen")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Only the last extension gives way to .gno: norn.b.gen becomes norn.b.gno, with the dot
    // inside the stem kept.
    EXPECT_EQ(readFileBytes(path("norn.b.gno")), fixtures::ascii("companion notes"));

    const auto genome = ovicraft::genetics::GenomeParser::parseGenome(readFileBytes(path("norn.b.gen")));
    for (const auto& gene : genome) {
        // getIf gives a null pointer for a gene of another kind, so the loop passes over all genes
        // but the two kinds that carry a genus.
        if (const auto* genus = gene.getIf<ovicraft::genetics::GenusGene>()) {
            EXPECT_EQ(genus->genus, 1);
        }
        if (const auto* look = gene.getIf<ovicraft::genetics::AppearanceGene>()) {
            EXPECT_EQ(look->genus, 1);
            EXPECT_EQ(look->breed, U'b');
        }
    }
}

TEST_F(GenomeCommandTest, BadInputIsNamedWithExitOne) {
    dir.write("base.gen", fixtures::everyKindGenome(3).bytes());
    dir.write("v2.gen", fixtures::everyKindGenome(2).bytes());
    // Four bytes of "dna3" and four of "gene" fill indexes 0 to 7, so the first read inside the
    // gene asks for index 8, the number in the expected message.
    dir.write("broken.gen", "dna3gene");
    const std::string out = path("out.gen");
    // The genus and slot are valid here, so the input file is the only thing that can make these
    // commands fail.
    const auto retarget = [&](const std::string& input) {
        return std::vector<std::string>{"genome", "retarget", input, "--genus", "0", "--slot", "0a", "-o", out};
    };
    const struct {
        std::vector<std::string> args;
        std::string message;  // the one line on standard error
    } cases[] = {
        {{"genome", "info", path("missing.gen")},
         "ovicraft genome info: File <" + path("missing.gen") + "> does not exist"},
        {retarget(path("missing.gen")),
         "ovicraft genome retarget: File <" + path("missing.gen") + "> does not exist"},
        {{"genome", "info", path("broken.gen")},
         "ovicraft genome info: " + path("broken.gen") + ": Cannot read past end of stream; Requested index: 8"},
        {retarget(path("broken.gen")),
         "ovicraft genome retarget: " + path("broken.gen") + ": Cannot read past end of stream; Requested index: 8"},
        {retarget(path("v2.gen")),
         "ovicraft genome retarget: " + path("v2.gen") +
             ": Cannot retarget a version-2 genome; only version-3 genomes can be written for a breed slot"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_EQ(result.out, "");
        // Compared whole, not searched: one line naming the command and the file, with no usage
        // text and no log lines around it.
        EXPECT_EQ(result.err, c.message + "\n");
        // All retarget cases share this output path and nothing deletes it, so a file left by one
        // case would make the later ones fail as well.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

TEST_F(GenomeCommandTest, BadUsageIsRefusedBeforeAnyFileIsRead) {
    // The input does not exist: a command that read it before checking its arguments would
    // fail with exit status 1 instead.
    const auto missing = path("missing.gen");
    const std::string out = path("out.gen");
    // The first 16 characters are "usage: ovicraft ", 7 and 9 long. The sub-command cases cut them
    // off with substr(16) and put seven spaces and the program name in their place, so the second
    // usage line is aligned under the first.
    const std::string retargetUsage = "usage: ovicraft genome retarget IN.gen --genus GENUS --slot SLOT -o OUT.gen\n";
    // Takes the slot as it should be printed, which is not always as it was passed: an escape byte
    // in the argument must come back as the four visible characters \x1b.
    const auto slotError = [&](const std::string& slot) {
        return "ovicraft genome retarget: --slot must be a genus digit 0 to 7 and a breed letter a to z, such as 0a, "
               "not '" + slot + "'\n" + retargetUsage;
    };
    const auto withSlot = [&](const std::string& slot) {
        return std::vector<std::string>{"genome", "retarget", missing, "--genus", "0", "--slot", slot, "-o", out};
    };
    // The slot cases cover too long, too short, a second character that is no letter, a digit
    // above 7 and the two swapped. An empty slot gets a different message, the one for an option
    // without a value.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {withSlot("0aa"), slotError("0aa")},
        {withSlot("z"), slotError("z")},
        {withSlot("00"), slotError("00")},  // a breed digit names files, never a genome's breed
        {withSlot("01"), slotError("01")},
        {withSlot("0_"), slotError("0_")},
        {withSlot("8a"), slotError("8a")},
        {withSlot("a0"), slotError("a0")},
        {withSlot("0\x1b"), slotError("0\\x1b")},
        {withSlot(""), "ovicraft genome retarget: option '--slot' needs a value, not an empty one\n" + retargetUsage},
        {{"genome", "retarget", missing, "--genus", "elf", "--slot", "0a", "-o", out},
         "ovicraft genome retarget: --genus must be 0 to 3, norn, grendel, ettin or geat, not 'elf'\n" + retargetUsage},
        {{"genome", "retarget", missing, "--genus", "0", "--slot", "0a"},
         "ovicraft genome retarget: missing -o OUT.gen\n" + retargetUsage},
        {{"genome", "shuffle"},
         "ovicraft genome: unknown sub-command 'shuffle': expected info or retarget\n"
         "usage: ovicraft genome info FILE.gen [--json]\n       ovicraft " + retargetUsage.substr(16)},
        {{"genome"},
         "ovicraft genome: missing sub-command: info or retarget\n"
         "usage: ovicraft genome info FILE.gen [--json]\n       ovicraft " + retargetUsage.substr(16)},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(c.args);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(GenomeCommandTest, InfoEscapesMonikersForTheTerminal) {
    // A mum moniker that would retitle the terminal and carries NUL bytes, and a dad moniker
    // with a backslash and a Windows-1252 letter, which is kept.
    auto mum = fixtures::ascii("\x1b]0;pwned\x07");
    // The text is 10 bytes long, counting the escape and the bell, so 22 NUL bytes fill the field
    // up to 32.
    mum.resize(32, 0);
    auto dad = fixtures::ascii("caf\xE9\\");
    // Five bytes of text and 27 spaces; the spaces must show up in the output, untrimmed.
    dad.resize(32, ' ');
    auto genome = fixtures::GenomeBytes(3);
    // The gene body is 65 bytes: a single byte of 1, then the two 32-byte monikers.
    genome.gene(2, 1, fixtures::concat({{1}, mum, dad})).end();
    dir.write("hostile.gen", genome.bytes());

    const auto result = run({"genome", "info", path("hostile.gen")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.out.find('\0'), std::string::npos);
    std::string nuls;
    for (int k = 0; k < 22; ++k) nuls += "\\x00";
    // The byte E9 is printed as its UTF-8 form C3 A9. The backslash is doubled, so a moniker that
    // really contains the characters \x1b cannot be mistaken for an escaped control byte.
    EXPECT_NE(result.out.find("mum \"\\x1b]0;pwned\\x07" + nuls + "\", dad \"caf\xC3\xA9\\\\" + std::string(27, ' ') + "\""),
              std::string::npos)
        << result.out;

    // JSON has escapes of its own for control characters.
    const auto json = run({"genome", "info", path("hostile.gen"), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
    // Nine characters reach from the escape to the end of "pwned". The bell and the NUL bytes
    // after it are left out, since a plain string literal compared as a C string would end at the
    // first NUL.
    EXPECT_EQ(nlohmann::json::parse(json.out)["genusGenes"][0]["mum"].get<std::string>().substr(0, 9),
              "\x1b]0;pwned");
}

TEST_F(GenomeCommandTest, LogLinesStayOffStandardErrorUnlessVerbose) {
    dir.write("base.gen", fixtures::hatchableGenome().bytes());
    const std::vector<std::string> args{"genome", "retarget", path("base.gen"), "--genus", "0", "--slot", "0a", "-o",
                                        path("out.gen")};
    const auto quiet = run(args);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // Without a verbose option a successful run must leave standard error empty, and the exact
    // comparison below allows nothing but the one "Wrote" line on standard output.
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "Wrote " + path("out.gen") + "\n");
}

TEST_F(GenomeCommandTest, InfoReadsABuiltInGenome) {
    const char* binary = std::getenv("OVICRAFT_TEST_BINARY_DIR");
    // Whoever starts the tests has to set this variable. The check must end the test, because
    // building a path from a null pointer is undefined.
    ASSERT_NE(binary, nullptr);
    const auto result =
        run({"genome", "info", (std::filesystem::path(binary) / "resources/genomes/cfe.gen").string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto info = nlohmann::json::parse(result.out);
    EXPECT_EQ(info["version"], 3);
    // Tied to the contents of cfe.gen: changing the genes of that file means changing this number.
    EXPECT_EQ(info["kinds"]["Creature::Appearance"], 6);
    ASSERT_EQ(info["genusGenes"].size(), 1u);
}

}  // namespace
