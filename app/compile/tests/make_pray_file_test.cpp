/*
 * Tests how compile data becomes an egg's PRAY data, largely on the agent read back from compiled
 * bytes. A test takes EggProject's example, changes what it is about, and either passes it to
 * compiledEgg or catches the failure of makePrayFile as text with failureOf. compiledEgg runs
 * makePrayFile first, because the generated genomes and glyphs it puts into the project's
 * in-memory files are read again by the compile. intTags, stringTags and attachments then turn the
 * result into maps and lists that can be compared whole.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "compile/make_pray_file.hpp"
#include "compile/pray_compiler.hpp"
#include "compile/tests/egg_project.hpp"
#include "log/log.hpp"
#include "pray/pray_file_reader.hpp"
#include "support/failure_of.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::compile {
namespace {

using ovicraft::testing::failureOf;
using ovicraft::testing::LogCapture;
using testing::bytesOf;
using testing::EggProject;
using testing::pictureGlyph;

// Collects the integer tags by name. A name that comes twice fails the test here, since emplace
// refuses the second; the map alone would hide it.
std::map<std::string, std::int32_t> intTags(const pray::PrayFileBlock& block) {
    std::map<std::string, std::int32_t> tags;
    for (const auto& tag : block.tags.value().intTags) {
        EXPECT_TRUE(tags.emplace(tag.name, tag.value).second) << tag.name;
    }
    return tags;
}

// Does for string tags what intTags does for integers, including the failure on a repeated name.
std::map<std::string, std::string> stringTags(const pray::PrayFileBlock& block) {
    std::map<std::string, std::string> tags;
    for (const auto& tag : block.tags.value().stringTags) {
        EXPECT_TRUE(tags.emplace(tag.name, tag.value).second) << tag.name;
    }
    return tags;
}

// The agent the PRAY data makes, read back block by block.
pray::PrayFile compiledEgg(EggProject& egg, const CompileData& data) {
    // Must run before the compile below: the generated genomes and glyphs it adds to the holder's
    // in-memory files are read back through the same holder's file system.
    const auto prayData = makePrayFile(data, *egg.holder);
    // The folder of `inputFile` is the root for relative names, here "/"; absolute sprite paths
    // are used as they stand. Validation stays on by default, so data with validation errors would
    // fail here too. The empty stop token passed below can never be cancelled.
    const PrayCompilerTaskImpl options{.inputFile = "/dummy.cos", .outputDirectory = data.outputFile};
    return pray::readPrayFile(compilePrayFileToBytes({}, *egg.holder->vfs(), options, false, prayData));
}

// The FILE blocks' names and contents, in order.
std::vector<std::pair<std::string, bytes::Bytes>> attachments(const pray::PrayFile& file) {
    std::vector<std::pair<std::string, bytes::Bytes>> files;
    for (const auto& block : file.blocks) {
        if (block.type == "FILE") files.emplace_back(block.name, block.data);
    }
    return files;
}

TEST(MakePrayFile, TheWorkedExampleTagByTagAndFileByFile) {
    EggProject egg;
    const auto data = egg.example();
    const auto file = compiledEgg(egg, data);

    // One EGGS block and seven FILE blocks: two sprites, one ATT file, the genome and its
    // companion, and two glyph sprites.
    ASSERT_EQ(file.blocks.size(), 8u);
    const auto& eggs = file.blocks[0];
    EXPECT_EQ(eggs.type, "EGGS");
    EXPECT_EQ(eggs.name, "Spotted Norn");
    // The categories go by the kind of file, in the order of the dependencies below: 2 for the C16
    // files, 4 for the ATT file, 3 for the genome and its companion.
    const std::map<std::string, std::int32_t> ints{
        {"Agent Type", 0},             {"Script Count", 0},           {"Dependency Count", 7},
        {"Dependency Category 1", 2},  {"Dependency Category 2", 2},  {"Dependency Category 3", 4},
        {"Dependency Category 4", 3},  {"Dependency Category 5", 3},  {"Dependency Category 6", 2},
        {"Dependency Category 7", 2},
    };
    EXPECT_EQ(intTags(eggs), ints);
    // Names appear in two forms: the dependencies and glyph files carry their extension, while
    // "Genetics File" and the two gallery tags go without it. The leading ":" of the example's
    // genome and glyph names is gone in both.
    const std::map<std::string, std::string> strings{
        {"Egg Animation String", "0"},
        {"Egg Glyph File", "spotted_norn_male_glyph.c16"},
        {"Egg Glyph File 2", "spotted_norn_female_glyph.c16"},
        {"Egg Gallery male", "spotted_norn_male_glyph"},
        {"Egg Gallery female", "spotted_norn_female_glyph"},
        {"Genetics File", "norn.spotted.cfe"},
        {"Dependency 1", "a04a.c16"},
        {"Dependency 2", "b04a.c16"},
        {"Dependency 3", "a04a.att"},
        {"Dependency 4", "norn.spotted.cfe.gen"},
        {"Dependency 5", "norn.spotted.cfe.gno"},
        {"Dependency 6", "spotted_norn_male_glyph.c16"},
        {"Dependency 7", "spotted_norn_female_glyph.c16"},
    };
    EXPECT_EQ(stringTags(eggs), strings);

    // Each attachment as its own block, in dependency order, with the bytes it came from.
    auto& fs = *egg.holder->vfs();
    // The expected genome is asked for genus 0 and slot (0, a) rather than read straight from the
    // file, as the egg holds the retargeted one. Just the bytes are used, so the name "x" plays no
    // part.
    const auto genome = genome::GenomeFile("x", "resource:genomes/cfe.gen").getGenomeForSlot(fs, 0, {0, 'a'});
    const std::vector<std::pair<std::string, bytes::Bytes>> expected{
        {"a04a.c16", EggProject::contentOf("a04a.c16")},
        {"b04a.c16", EggProject::contentOf("b04a.c16")},
        {"a04a.att", EggProject::contentOf("Body Data/a04a.att")},
        {"norn.spotted.cfe.gen", genome},
        {"norn.spotted.cfe.gno", bytesOf(egg.companion)},
        {"spotted_norn_male_glyph.c16", *glyphs::getGlyphData(*data.maleGlyph)},
        {"spotted_norn_female_glyph.c16", *glyphs::getGlyphData(*data.femaleGlyph)},
    };
    EXPECT_EQ(attachments(file), expected);
    // No compression level was given, so no block carries a flag.
    for (const auto& block : file.blocks) EXPECT_EQ(block.flags, 0u) << block.name;
    // The generated files stay in memory under their bare names.
    EXPECT_EQ(fs.read("norn.spotted.cfe.gen"), genome);
}

TEST(MakePrayFile, EveryAgeAndGenderOfTheSlotAndNothingOfAnotherBreedOrGenus) {
    EggProject egg;
    auto data = egg.example();
    // The second character holds genus and gender, the fourth the breed. Slot (0, a) takes digit 0
    // or 4 with breed "a" in either case, so a04a, a44A and c06a stay. a04b has another breed,
    // a14a is genus 1, b54b is 4 + 1 and so genus 1 as well as breed "b", and notes.c16 is no
    // body-part name.
    data.spriteFiles = {egg.projectFile("a04a.c16"), egg.projectFile("a04b.c16"), egg.projectFile("Female/a44A.c16"),
                        egg.projectFile("b54b.c16"), egg.projectFile("a14a.c16"), egg.projectFile("notes.c16"),
                        egg.projectFile("c06a.c16")};
    std::vector<std::string> names;
    for (const auto& [name, content] : attachments(compiledEgg(egg, data))) names.push_back(name);
    // Folders are dropped, so "Female/a44A.c16" is stored as "a44A.c16", while the capital in the
    // name stays. The sprites keep the order of the list they came in.
    EXPECT_EQ(names, (std::vector<std::string>{"a04a.c16", "a44A.c16", "c06a.c16", "a04a.att", "norn.spotted.cfe.gen",
                                               "norn.spotted.cfe.gno", "spotted_norn_male_glyph.c16",
                                               "spotted_norn_female_glyph.c16"}));
}

TEST(MakePrayFile, OneGlyphFileHoldsTheFemaleSpriteWhenBothGlyphsShareAName) {
    EggProject egg;
    auto data = egg.example();
    // Both names end as "Egg.c16": a ".C16" in capitals is taken off and ".c16" put on, and the
    // bare "Egg" gets the same ending.
    data.maleGlyph = pictureGlyph("Egg.C16", {200, 30, 30, 255});
    data.femaleGlyph = pictureGlyph("Egg", {30, 30, 200, 255});
    const auto file = compiledEgg(egg, data);
    const auto files = attachments(file);
    // One fewer than the example's seven, because the glyphs share a FILE block.
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files.back(), std::make_pair(std::string("Egg.c16"), *glyphs::getGlyphData(*data.femaleGlyph)));
    // Guards the check above: if the two pictures gave equal bytes, it could not tell which glyph
    // the block holds.
    EXPECT_NE(*glyphs::getGlyphData(*data.maleGlyph), *glyphs::getGlyphData(*data.femaleGlyph));
    const auto tags = stringTags(file.blocks[0]);
    EXPECT_EQ(tags.at("Egg Glyph File"), "Egg.c16");
    EXPECT_EQ(tags.at("Egg Glyph File 2"), "Egg.c16");
    // The shared file counts as one dependency although two tags name it.
    EXPECT_EQ(intTags(file.blocks[0]).at("Dependency Count"), 6);
}

TEST(MakePrayFile, AGenomeNameEndingInCapitalGenKeepsIt) {
    EggProject egg;
    auto data = egg.example();
    // The ending is matched by case here, unlike a glyph's ".C16": ".GEN" counts as part of the
    // name, so the stored files are "MyBreed.GEN.gen" and its ".gno" companion.
    data.defaultGenomeFile = genome::GenomeFile("MyBreed.GEN", "resource:genomes/cfe.gen");
    const auto file = compiledEgg(egg, data);
    const auto tags = stringTags(file.blocks[0]);
    EXPECT_EQ(tags.at("Genetics File"), "MyBreed.GEN");
    EXPECT_EQ(tags.at("Dependency 4"), "MyBreed.GEN.gen");
    EXPECT_EQ(tags.at("Dependency 5"), "MyBreed.GEN.gno");
}

TEST(MakePrayFile, WithoutATTFilesItWarnsAndStillMakesTheEgg) {
    // Three ways of having no ATT files: an empty list, no cache at all, and a cache whose listing
    // throws. The exception must end as the same warning and not reach the caller.
    for (const auto& atts : {EggProject::attCache({}), std::shared_ptr<AttFilesCache>(),
                             std::make_shared<AttFilesCache>([]() -> std::optional<std::vector<std::string>> {
                                 throw Exception("listing failed");
                             })}) {
        // Made anew for each case, so the comparison below also proves that a case warns exactly
        // once.
        LogCapture log{log::LOG_STATUS};
        EggProject egg;
        auto data = egg.example();
        data.attFiles = atts;
        const auto file = compiledEgg(egg, data);
        EXPECT_EQ(log.messages("warning"), std::vector<std::string>{"%@STATUS%No ATTs"});
        // The example's seven attachments without its one ATT file.
        EXPECT_EQ(attachments(file).size(), 6u);
    }
}

TEST(MakePrayFile, CountsUnderDebugAndReportsThePhases) {
    LogCapture log{log::LOG_DEBUG};
    EggProject egg;
    std::vector<CompileProgress::Phase> phases;
    // The returned data is not needed; the call is made for its log lines and its progress
    // reports.
    makePrayFile(egg.example(), *egg.holder, [&](const CompileProgress& step) { phases.push_back(step.phase); });
    const auto info = log.messages("info");
    EXPECT_NE(std::find(info.begin(), info.end(), "Adding 2 sprites"), info.end());
    EXPECT_NE(std::find(info.begin(), info.end(), "Adding 1 ATTs"), info.end());
    // One report for each phase, in this order. Attaching does not appear, since attachments are
    // read for that phase in the later compile, which this test does not run.
    EXPECT_EQ(phases, (std::vector{CompileProgress::Phase::Genome, CompileProgress::Phase::Glyphs}));
}

TEST(MakePrayFile, ParentGenomesThatCannotBeHadAreLeftOutWithAnError) {
    LogCapture log;
    EggProject egg;
    auto data = egg.example();
    // The path lies in the project folder, but no file is written there, so reading the mother's
    // genome fails while the egg is still made.
    const auto missing = egg.path("p/missing.gen");
    data.motherGenomeFile = genome::GenomeFile("Mum.gen", missing);
    data.fatherGenomeFile = genome::GenomeFile(":dad.gen", "resource:genomes/cfe.gen");
    auto file = compiledEgg(egg, data);
    auto tags = stringTags(file.blocks[0]);
    EXPECT_EQ(tags.count("Mother Genetic File"), 0u);
    // The parent tag keeps ".gen", whereas the egg's own "Genetics File" tag goes without it.
    EXPECT_EQ(tags.at("Father Genetic File"), "dad.gen");
    EXPECT_EQ(tags.at("Dependency 6"), "dad.gen");
    EXPECT_EQ(tags.at("Dependency 7"), "dad.gno");
    // The message gives the failure with its cause on the first line, then the cause again after
    // "Caused by". The father's genome adds no error.
    EXPECT_EQ(log.messages("error"),
              std::vector<std::string>{"Failed to get genome bytes: GenomeFileException:Failed to read genome bytes; "
                                       "FileNotFoundException: Cannot read bytes. File: <" +
                                       missing + "> does not exist\nCaused by: FileNotFoundException: Cannot read "
                                                 "bytes. File: <" +
                                       missing + "> does not exist"});

    // A second capture, so that the errors of the next compile are compared on their own.
    LogCapture blanks;
    // A name of one space counts as no output name, even though the genome file behind it can be
    // read.
    data.motherGenomeFile = genome::GenomeFile(" ", "resource:genomes/cfe.gen");
    data.fatherGenomeFile = genome::GenomeFile("dad", "");
    tags = stringTags(compiledEgg(egg, data).blocks[0]);
    // Both counts are added because neither parent may leave a tag behind; the father's tag from
    // the compile above must be gone too.
    EXPECT_EQ(tags.count("Mother Genetic File") + tags.count("Father Genetic File"), 0u);
    EXPECT_EQ(blanks.messages("error"),
              (std::vector<std::string>{"Missing genome output filename", "Missing path to original genome file"}));
}

TEST(MakePrayFile, FailuresOfTheRequiredInputs) {
    EggProject egg;
    // Applies one change to a fresh copy of the example and returns the failure as text, class
    // name first. Because the data is built again for each call, one broken input cannot spill
    // into the next check.
    const auto run = [&](auto change) {
        auto data = egg.example();
        change(data);
        return failureOf([&] { makePrayFile(data, *egg.holder); });
    };
    // The base genome's failure names the file and what went wrong with it.
    const auto none = egg.path("p/none.gen");
    EXPECT_EQ(run([&](CompileData& d) { d.defaultGenomeFile = genome::GenomeFile("x.gen", none); }),
              "MakePrayFileException: Failed to convert and compile base genome \"" + none +
                  "\": Cannot read bytes. File: <" + none + "> does not exist");
    // The header check quotes the first four bytes, which is why the expected message ends with
    // "not " and its space.
    const auto junk = egg.root.write("p/junk.gen", bytes::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'g', 'e', 'n', 'o', 'm', 'e'}).string();
    EXPECT_EQ(run([&](CompileData& d) { d.defaultGenomeFile = genome::GenomeFile("x.gen", junk); }),
              "MakePrayFileException: Failed to convert and compile base genome \"" + junk + "\": Invalid genome header sequence. Expected <gene>, <dna2> or <dna3>; Found: not ");
    // The file is still the junk one, yet the message speaks of the name: a missing output name is
    // reported ahead of what the file holds.
    EXPECT_EQ(run([&](CompileData& d) { d.defaultGenomeFile = genome::GenomeFile(" ", junk); }),
              "MakePrayFileException: Failed to convert and compile base genome \"" + junk +
                  "\": it has no output file name");
    // An absent glyph has a message of its own, different from that of a glyph which is present
    // but yields no sprite, tested below.
    EXPECT_EQ(run([](CompileData& d) { d.maleGlyph.reset(); }),
              "MakePrayFileException: Cannot compile without male glyph");
    EXPECT_EQ(run([](CompileData& d) { d.femaleGlyph.reset(); }),
              "MakePrayFileException: Cannot compile without female glyph");
    // A glyph without a frames cache: it is set in the compile data, so it passes the check for a
    // missing glyph and fails when its sprite is asked for.
    const glyphs::SpriteGlyph frameless("egg", "/p/none.c16", 9, std::shared_ptr<glyphs::SpriteGlyph::FramesCache>());
    EXPECT_EQ(run([&](CompileData& d) { d.femaleGlyph = frameless; }),
              "MakePrayFileException: Glyph data could not be compiled for female glyph");
    EXPECT_EQ(run([&](CompileData& d) { d.maleGlyph = frameless; }),
              "MakePrayFileException: Glyph data could not be compiled for male glyph");
}

TEST(MakePrayFile, NamesInTheAgent) {
    // The right side is the stored name or, for a refused one, the whole message. Outer spaces and
    // colons go, then the last part after either separator is kept and a small ".gen" taken off:
    // "../../etc/x.gen" gives "x". Names such as ".gen" and "dir/" leave nothing to store. The
    // length 3 is needed for the name with a NUL, as the literal would otherwise end after "x".
    const std::pair<std::string, std::string> genomes[] = {
        {":norn.spotted.gen", "norn.spotted"},
        {"MyBreed.GEN", "MyBreed.GEN"},
        {" :Spaced: ", "Spaced"},
        {"../../etc/x", "x"},
        {"../../etc/x.gen", "x"},
        {"a/b", "b"},
        {"c:\\x\\y", "y"},
        {"a/b\\c", "c"},
        {"..", "Genome file name \"..\" cannot name a file in the agent"},
        {".", "Genome file name \".\" cannot name a file in the agent"},
        {".gen", "Genome file name \".gen\" cannot name a file in the agent"},
        {"a/..", "Genome file name \"a/..\" cannot name a file in the agent"},
        {"dir/", "Genome file name \"dir/\" cannot name a file in the agent"},
        {std::string("x\0y", 3), "Genome file name \"x\\x00y\" cannot name a file in the agent"},
        {"tab\tname", "Genome file name \"tab\\tname\" cannot name a file in the agent"},
    };
    // One loop serves both outcomes: a returned name is compared in the try block, a refusal in
    // the handler. A name accepted by mistake still fails, because its expected text is then a
    // message.
    for (const auto& [typed, stored] : genomes) {
        try {
            EXPECT_EQ(genomeNameInAgent(typed), stored) << typed;
        } catch (const MakePrayFileException& refused) {
            EXPECT_EQ(refused.what(), stored) << typed;
        }
    }
    // Glyph names differ from genome names in two ways: colons are removed wherever they stand, so
    // "a:b" becomes "ab", and ".c16" is taken off in either case before a small ".c16" is put on.
    // "::" therefore leaves nothing and is refused.
    const std::pair<std::string, std::string> glyphNames[] = {
        {":spotted_norn_male_glyph", "spotted_norn_male_glyph.c16"},
        {"Egg.C16", "Egg.c16"},
        {"egg.c16", "egg.c16"},
        {"a:b", "ab.c16"},
        {"../../etc/x", "x.c16"},
        {"..\\..\\evil", "evil.c16"},
        {"c:\\x\\y", "y.c16"},
        {"a/b\\c", "c.c16"},
        {"..", "Male glyph file name \"..\" cannot name a file in the agent"},
        {".c16", "Male glyph file name \".c16\" cannot name a file in the agent"},
        {"a/..", "Male glyph file name \"a/..\" cannot name a file in the agent"},
        {"::", "Male glyph file name \"::\" cannot name a file in the agent"},
        {"new\nline", "Male glyph file name \"new\\nline\" cannot name a file in the agent"},
    };
    for (const auto& [typed, stored] : glyphNames) {
        try {
            EXPECT_EQ(glyphFileNameInAgent(typed, "male"), stored) << typed;
        } catch (const MakePrayFileException& refused) {
            EXPECT_EQ(refused.what(), stored) << typed;
        }
    }
    // The gender word reaches the message with a capital, so that the user can tell which glyph
    // field to change.
    EXPECT_EQ(failureOf([] { glyphFileNameInAgent("..", "female"); }),
              "MakePrayFileException: Female glyph file name \"..\" cannot name a file in the agent");
}

// Players install eggs on Windows, and the game keeps names in Windows-1252: a typed name that
// either cannot hold is refused before any file is made, naming the field and the reason.
TEST(MakePrayFile, RefusesTypedNamesTheGamesPlatformCannotHold) {
    // Says which of the typed names a case fills; the others keep the example's valid values.
    enum class Field { Genome, MaleGlyph, FemaleGlyph, Egg };
    // A device name is recognised in either case, before the first dot and without a trailing
    // space, so "AUX.backup.gen" and "COM9 " are refused. Lengths are measured with the extension
    // put on: 200 letters and ".gen" make 204, above the limit of 127. An egg name gets no
    // extension, so 128 letters are just one too many. For the encoding, the message names the
    // first character that Windows-1252 lacks, with its code point; "Ü", the euro sign and "Œ" are
    // in that encoding.
    const struct {
        Field field;
        std::string typed;
        std::string expected;  // empty: accepted
    } cases[] = {
        {Field::Genome, "norn.a<b>c|d?e.f.cfe.gen",
         "Genome file name \"norn.a<b>c|d?e.f.cfe.gen\" cannot name a file in the agent: it holds \"<\", which "
         "Windows does not allow in a file name"},
        {Field::Genome, "a:b", "Genome file name \"a:b\" cannot name a file in the agent: it holds \":\", which "
                               "Windows does not allow in a file name"},
        {Field::Genome, "con",
         "Genome file name \"con\" cannot name a file in the agent: Windows keeps the name \"con\" for a device"},
        {Field::Genome, "AUX.backup.gen",
         "Genome file name \"AUX.backup.gen\" cannot name a file in the agent: Windows keeps the name \"AUX\" for a "
         "device"},
        {Field::Genome, "\xD0\x9F\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x81\xD1\x82\xD1\x8B\xD0\xB9",
         "Genome file name \"\xD0\x9F\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x81\xD1\x82\xD1\x8B\xD0\xB9\" cannot name a "
         "file in the agent: Windows-1252, the game's encoding, cannot store \"\xD0\x9F\" (U+041F)"},
        {Field::Genome, std::string(200, 'x'),
         "Genome file name \"" + std::string(200, 'x') +
             "\" cannot name a file in the agent: it is 204 characters long, and a PRAY block name holds at most 127"},
        {Field::Genome, "\xC3\x9C" "ber Norn \xE2\x82\xAC", ""},
        {Field::MaleGlyph, "what?", "Male glyph file name \"what?\" cannot name a file in the agent: it holds \"?\", "
                                    "which Windows does not allow in a file name"},
        {Field::MaleGlyph, "lpt1",
         "Male glyph file name \"lpt1\" cannot name a file in the agent: Windows keeps the name \"lpt1\" for a device"},
        {Field::FemaleGlyph, "COM9 ",
         "Female glyph file name \"COM9 \" cannot name a file in the agent: Windows keeps the name \"COM9\" for a "
         "device"},
        {Field::FemaleGlyph, "a*b", "Female glyph file name \"a*b\" cannot name a file in the agent: it holds \"*\", "
                                    "which Windows does not allow in a file name"},
        {Field::FemaleGlyph, "console", ""},
        {Field::Egg, "\xD0\x9F\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x81\xD1\x82\xD1\x8B\xD0\xB9",
         "Egg name \"\xD0\x9F\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x81\xD1\x82\xD1\x8B\xD0\xB9\" cannot be stored in the "
         "agent: Windows-1252, the game's encoding, cannot store \"\xD0\x9F\" (U+041F)"},
        {Field::Egg, "Norn \xF0\x9F\x98\x80",
         "Egg name \"Norn \xF0\x9F\x98\x80\" cannot be stored in the agent: Windows-1252, the game's encoding, cannot "
         "store \"\xF0\x9F\x98\x80\" (U+1F600)"},
        {Field::Egg, "two\nlines", "Egg name \"two\\nlines\" cannot be stored in the agent: it holds a control character"},
        {Field::Egg, std::string(128, 'n'),
         "Egg name \"" + std::string(128, 'n') +
             "\" cannot be stored in the agent: it is 128 characters long, and a PRAY block name holds at most 127"},
        {Field::Egg, std::string(127, 'n'), ""},
        {Field::Egg, "Caf\xC3\xA9 \xC5\x92uf <Norn>?", ""},  // a block name is no file name
    };
    for (const auto& c : cases) {
        // A new project for each case, so that generated files left in memory by one cannot be
        // found by the next.
        EggProject egg;
        auto data = egg.example();
        switch (c.field) {
            case Field::Genome: data.defaultGenomeFile = genome::GenomeFile(c.typed, "resource:genomes/cfe.gen"); break;
            case Field::MaleGlyph: data.maleGlyph = pictureGlyph(c.typed, {200, 30, 30, 255}); break;
            case Field::FemaleGlyph: data.femaleGlyph = pictureGlyph(c.typed, {30, 30, 200, 255}); break;
            case Field::Egg: data.name = c.typed; break;
        }
        if (c.expected.empty()) {
            // An accepted name has to survive the whole way: making the data, validating it,
            // writing the agent and reading it back.
            EXPECT_NO_THROW(compiledEgg(egg, data)) << c.typed;
        } else {
            std::vector<CompileProgress::Phase> phases;
            const auto progress = [&](const CompileProgress& step) { phases.push_back(step.phase); };
            EXPECT_EQ(failureOf([&] { makePrayFile(data, *egg.holder, progress); }),
                      "MakePrayFileException: " + c.expected);
            // The egg's name is judged before the Genome phase is reported, so no phase may have
            // been seen. For the other fields the phases are gathered but not checked.
            if (c.field == Field::Egg) {
                EXPECT_EQ(phases, std::vector<CompileProgress::Phase>{}) << "refused before any work";
            }
        }
    }
}

// Windows, and the game, take names that differ only in case for one: the game would install
// one file for several blocks, and the egg's own block must not share a file's name.
TEST(MakePrayFile, RefusesNamesTheGameTakesForOne) {
    // Names are compared without folder or case, across the kinds of file and against the egg's
    // own name. The glyph "B04A" is stored as "B04A.c16" and so meets the sprite b04a.c16; the egg
    // "NORN.Spotted.CFE.gen" meets the stored genome norn.spotted.cfe.gen. The messages give
    // sprites and ATT files by their path below the project folder.
    const struct {
        std::string fault;
        // Gets the project as well as the data, because some cases must write further files before
        // they can list them.
        std::function<void(EggProject&, CompileData&)> change;
        std::string expected;  // empty: accepted
    } cases[] = {
        {"sprites differing in case and folder",
         [](EggProject& egg, CompileData& d) {
             // Three of the four share a name once case and folder are set aside, and one message
             // lists them together in the order given; b04a.c16 is not drawn in.
             d.spriteFiles = {egg.projectFile("a04a.c16"), egg.projectFile("A04A.C16"),
                              egg.projectFile("Images/a04a.c16"), egg.projectFile("b04a.c16")};
         },
         "a04a.c16, A04A.C16 and Images/a04a.c16 would be installed as one file: the game does not tell their names "
         "apart, as it ignores case"},
        {"ATT files in two folders",
         [](EggProject& egg, CompileData& d) {
             // Replaces the example's ATT list. The files lie in different folders on disk, but an
             // attachment keeps just its last component, so both would be stored under one name.
             d.attFiles = EggProject::attCache({egg.projectFile("Body Data/a04a.att"), egg.projectFile("Old/A04A.ATT")});
         },
         "Body Data/a04a.att and Old/A04A.ATT would be installed as one file: the game does not tell their names "
         "apart, as it ignores case"},
        {"a glyph shadowed by a sprite",
         [](EggProject&, CompileData& d) { d.maleGlyph = pictureGlyph("B04A", {200, 30, 30, 255}); },
         "b04a.c16 and the male glyph B04A.c16 would be installed as one file: the game does not tell their names "
         "apart, as it ignores case"},
        {"an egg named after a sprite", [](EggProject&, CompileData& d) { d.name = "b04a.c16"; },
         "the egg's name \"b04a.c16\" is also the name of b04a.c16 in the agent; the game would confuse the two and "
         "fail to install the egg's files"},
        {"an egg named after the genome", [](EggProject&, CompileData& d) { d.name = "NORN.Spotted.CFE.gen"; },
         "the egg's name \"NORN.Spotted.CFE.gen\" is also the name of the genome norn.spotted.cfe.gen in the agent; "
         "the game would confuse the two and fail to install the egg's files"},
        {"two genomes whose names differ in the case of a Windows-1252 letter",
         [](EggProject&, CompileData& d) {
             // "ü" and "Ü" differ in case outside ASCII, so lowering ASCII letters alone would
             // miss this. Each genome brings a companion, hence two clashes in one message. The
             // literal is split after the escape because "b" and "e" are hex digits and would be
             // read as part of it.
             d.defaultGenomeFile = genome::GenomeFile("\xC3\xBC" "ber", "resource:genomes/cfe.gen");
             d.motherGenomeFile = genome::GenomeFile("\xC3\x9C" "BER.gen", "resource:genomes/cfe.gen");
         },
         "the genome \xC3\xBC" "ber.gen and the mother genome \xC3\x9C" "BER.gen would be installed as one file: the "
         "game does not tell their names apart, as it ignores case; the genome companion \xC3\xBC" "ber.gno and the "
         "mother genome companion \xC3\x9C" "BER.gno would be installed as one file: the game does not tell their "
         "names apart, as it ignores case"},
        {"a file name Windows cannot hold",
         [](EggProject& egg, CompileData& d) {
             // The trailing space also means that projectFile does not fill the file with ATT
             // points. The failure still speaks of the name, which shows that names are judged
             // before contents.
             d.attFiles = EggProject::attCache({egg.projectFile("Body Data/a04a.att"), egg.projectFile("c04a.att ")});
         },
         "c04a.att  cannot be attached under its name \"c04a.att \": it ends with a space, which Windows drops from a "
         "file name"},
        {"one file listed twice", [](EggProject& egg, CompileData& d) { d.spriteFiles.push_back(egg.projectFile("a04a.c16")); },
         ""},
        {"both glyphs under one name", [](EggProject&, CompileData& d) {
             // Both are stored as "Egg.c16". This is no clash: the glyphs may share one file,
             // which then holds the female sprite, as
             // OneGlyphFileHoldsTheFemaleSpriteWhenBothGlyphsShareAName checks.
             d.maleGlyph = pictureGlyph("Egg", {200, 30, 30, 255});
             d.femaleGlyph = pictureGlyph("Egg.c16", {30, 30, 200, 255});
         }, ""},
    };
    for (const auto& c : cases) {
        EggProject egg;
        auto data = egg.example();
        // Runs after the example has been built, so a change may replace its lists or add to them.
        c.change(egg, data);
        if (c.expected.empty()) {
            EXPECT_NO_THROW(compiledEgg(egg, data)) << c.fault;
        } else {
            EXPECT_EQ(failureOf([&] { makePrayFile(data, *egg.holder); }), "MakePrayFileException: " + c.expected)
                << c.fault;
        }
    }
}

// Names typed with folders never reach a FILE block or a dependency tag as paths.
TEST(MakePrayFile, TypedNamesWithFoldersNameOnlyFilesInTheAgent) {
    EggProject egg;
    auto data = egg.example();
    // Each of the three typed names climbs or enters a folder, with one separator or the other.
    data.defaultGenomeFile = genome::GenomeFile("../../etc/x", "resource:genomes/cfe.gen");
    data.maleGlyph = pictureGlyph("a/b", {200, 30, 30, 255});
    data.femaleGlyph = pictureGlyph("..\\..\\evil", {30, 30, 200, 255});
    const auto file = compiledEgg(egg, data);
    std::vector<std::string> names;
    for (const auto& [name, content] : attachments(file)) names.push_back(name);
    // Just the last parts are left: "x" for the genome and its companion, "b" and "evil" for the
    // glyphs.
    EXPECT_EQ(names, (std::vector<std::string>{"a04a.c16", "b04a.c16", "a04a.att", "x.gen", "x.gno", "b.c16",
                                               "evil.c16"}));
    // Goes through the string tags of the EGGS block as a whole rather than the known ones, so a
    // tag added later is checked as well.
    for (const auto& [tag, value] : stringTags(file.blocks[0])) {
        EXPECT_EQ(value.find_first_of("/\\"), std::string::npos) << tag;
        EXPECT_EQ(value.find(".."), std::string::npos) << tag;
    }
    // The folder in the typed genome name must not appear on disk either, as the generated files
    // stay in memory.
    EXPECT_FALSE(std::filesystem::exists(egg.path("etc")));

    // The last part of ".." is ".." itself, which names a folder and not a file, so this one is
    // refused instead of shortened.
    data.maleGlyph = pictureGlyph("..", {200, 30, 30, 255});
    EXPECT_EQ(failureOf([&] { makePrayFile(data, *egg.holder); }),
              "MakePrayFileException: Male glyph file name \"..\" cannot name a file in the agent");
}

TEST(MakePrayFile, FilesLeadingOutsideTheProjectAreRefusedUnlessAllowedThenAttachedWithAWarning) {
    LogCapture log;
    EggProject egg;
    auto data = egg.example();
    // The file lies beside the project folder, not in it. Its content is made from
    // "shared/c04a.c16", so its bytes differ from those projectFile would give a c04a.c16 inside
    // the project.
    const auto shared = egg.root.write("shared/c04a.c16", EggProject::contentOf("shared/c04a.c16")).string();
    const auto sharedAtt = egg.root.write("shared/c04a.att", EggProject::contentOf("shared/c04a.att")).string();
    const auto spriteLink = egg.path("p/c04a.c16");
    const auto attLink = egg.path("p/Body Data/c04a.att");
    std::filesystem::create_symlink(shared, spriteLink);
    // A relative target starts from the link's folder, "p/Body Data", so two steps up reach the
    // folder that holds "shared". That folder exists because example() wrote its ATT file there
    // earlier.
    std::filesystem::create_symlink("../../shared/c04a.att", attLink);
    // A link to another file of the project stays inside.
    std::filesystem::create_symlink(egg.path("p/a04a.c16"), egg.path("p/d04a.c16"));
    // Both names fit slot (0, a); otherwise the slot filter would drop them before their targets
    // mattered.
    data.spriteFiles.push_back(spriteLink);
    data.spriteFiles.push_back(egg.path("p/d04a.c16"));
    data.attFiles = EggProject::attCache({egg.projectFile("Body Data/a04a.att"), attLink});

    // One failure names both outside files, sprites before ATT files, each with the place it leads
    // to. The link d04a.c16 is absent, since it ends at a file of the project.
    EXPECT_EQ(failureOf([&] { makePrayFile(data, *egg.holder); }),
              "MakePrayFileException: Refusing to attach files that lead outside the project folder: \"" + spriteLink +
                  "\" (to \"" + shared + "\"), \"" + attLink + "\" (to \"" + sharedAtt +
                  "\"); to attach them, tick \"Attach these files\" in the window's compile dialog or give "
                  "--allow-outside");

    // The same data is used again with just this switch changed, so the warnings below come from
    // files that were refused above.
    data.allowOutside = true;
    const auto files = attachments(compiledEgg(egg, data));
    // Exactly two warnings: d04a.c16 is attached without one, and the refused run before added
    // none.
    EXPECT_EQ(log.messages("warning"),
              (std::vector<std::string>{
                  "Attaching \"" + spriteLink + "\", a link that leads outside the project folder to \"" + shared +
                      "\"",
                  "Attaching \"" + attLink + "\", a link that leads outside the project folder to \"" + sharedAtt +
                      "\"",
              }));
    // Third after a04a.c16 and b04a.c16. The block takes its name from the link and its bytes from
    // the file the link leads to.
    EXPECT_EQ(files[2], std::make_pair(std::string("c04a.c16"), EggProject::contentOf("shared/c04a.c16")));
}

TEST(MakePrayFile, AnAttachmentThatIsNotWhatItsNameSaysIsRefusedByNameAndReason) {
    EggProject egg;
    auto data = egg.example();
    // The extension of `file` decides which list the file joins; `reason` is what follows the
    // quoted path in the message.
    struct Case {
        const char* file;
        std::string content;
        std::string reason;
    };
    // The flags are the first four bytes read with the lowest first: "root" is 72 6F 6F 74 in hex,
    // so 0x746F6F72, or 1953460082. In "1 2 3" the third number stands at column 5 and has no
    // partner to make a point.
    const std::vector<Case> cases{
        {"e04a.c16", "root:x:0:0:root:/root:/bin/bash\n",
         "is not a C16 sprite: its header does not mark a 565 or 555 C16 (flags 1953460082)"},
        {"e04a.c16", "", "is not a C16 sprite: empty"},
        {"Body Data/e04a.att", "1 2 3\n", "is not an ATT body-data file: line 1, column 5: 3 numbers, not x and y pairs"},
    };
    for (const auto& c : cases) {
        const auto file = egg.root.write("p/" + std::string(c.file), c.content).string();
        // A copy, so that `data` stays valid for the following cases and for the FIFO below.
        auto broken = data;
        // An ATT file goes into a new cache instead of the old one, because the copy shares its
        // cache with `data`.
        if (std::string_view(c.file).ends_with(".att")) {
            broken.attFiles = EggProject::attCache({egg.projectFile("Body Data/a04a.att"), file});
        } else {
            broken.spriteFiles.push_back(file);
        }
        EXPECT_EQ(failureOf([&] { makePrayFile(broken, *egg.holder); }),
                  "MakePrayFileException: \"" + file + "\" " + c.reason)
            << c.file;
        // Two cases use the same path, so each cleans up and the next begins without the file.
        std::filesystem::remove(file);
    }
    // A FIFO is refused without blocking.
    ASSERT_EQ(::mkfifo(egg.path("p/f04a.c16").c_str(), 0600), 0);
    data.spriteFiles.push_back(egg.path("p/f04a.c16"));
    // Just the start of the reason is compared; what follows the colon is left open.
    EXPECT_NE(failureOf([&] { makePrayFile(data, *egg.holder); }).find("f04a.c16\" cannot be read: "),
              std::string::npos);
}

// A path with a line break would forge a line of its own on standard error.
TEST(MakePrayFile, LinkWarningsShowPathsEscapedOnOneLine) {
    LogCapture log;
    EggProject egg;
    auto data = egg.example();
    const auto shared = egg.root.write("shared/c04a.c16", EggProject::contentOf("shared/c04a.c16")).string();
    // The folder's name holds a real line break, and what follows it looks like a log line of its
    // own.
    const auto folder = egg.path("p/Extra\nWarning: forged");
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(shared, folder + "/c04a.c16");
    data.spriteFiles.push_back(folder + "/c04a.c16");
    const auto refusal = failureOf([&] { makePrayFile(data, *egg.holder); });
    // The refusal has to be a single line as well, and the next check makes sure that the name is
    // shown escaped, as a backslash and "n", rather than cut out.
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("/Extra\\nWarning: forged/c04a.c16"), std::string::npos) << refusal;
    data.allowOutside = true;
    // Compiled for its warnings alone; the agent it returns is not looked at.
    compiledEgg(egg, data);
    // The link's path appears escaped, and the list has one entry, so the forged part did not
    // become a message of its own.
    EXPECT_EQ(log.messages("warning"),
              std::vector<std::string>{"Attaching \"" + egg.path("p") +
                                       "/Extra\\nWarning: forged/c04a.c16\", a link that leads outside the project "
                                       "folder to \"" + shared + "\""});
}

}  // namespace
}  // namespace ovicraft::compile
