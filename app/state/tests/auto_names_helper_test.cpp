/*
 * Checks how AutoNamesHelper turns an egg's name into glyph and genome names, and when
 * updateAutoNames may put them into a state record. The first tests call the two name builders
 * directly with tables of egg names; the later ones run a whole record through updateAutoNames,
 * where the present name of each glyph and genome decides whether it is replaced.
 */
#include "state/auto_names_helper.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile/agent_names.hpp"

namespace ovicraft::state {
namespace {

using genome::GenomeFile;
using glyphs::GlyphOrigin;
using glyphs::SpriteGlyph;

TEST(AutoNamesHelper, GlyphNamesAreTheEggNameInLowerCaseWithUnderscores) {
    struct Case {
        std::string eggName;
        std::string male;
    };
    // Each run of characters other than letters, digits and hyphens becomes one underscore, and it
    // merges with the one before "male". So "..." gives ":_male_glyph" and not two underscores,
    // while a run at the start, as before "Fire", leaves its underscore behind the colon.
    const std::vector<Case> cases = {
        {"Spotted Norn", ":spotted_norn_male_glyph"},
        {"...", ":_male_glyph"},
        {"  Fire\t \\ / : Ettin  ", ":_fire_ettin_male_glyph"},
        {"Ice-Grendel_2", ":ice-grendel_2_male_glyph"},
        {"A__B", ":a_b_male_glyph"},
        {"Kr\xC3\xA4he!", ":kr_he_male_glyph"},  // "Krähe!": the UTF-8 letter and the mark become one "_"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoNamesHelper::autoGlyphName(c.eggName, true), c.male) << c.eggName;
    }
    EXPECT_EQ(AutoNamesHelper::autoGlyphName("Spotted Norn", false), ":spotted_norn_female_glyph");
    EXPECT_EQ(AutoNamesHelper::autoGlyphName("...", false), ":_female_glyph");
}

TEST(AutoNamesHelper, GenomeNamesStartWithTheGenusAndEndWithTheBuiltInTypeUnlessTheNameHasIt) {
    struct Case {
        std::string eggName;
        std::int32_t genus;
        std::string filepath;
        std::string expected;
    };
    // The name is split into words, the genus word is taken out and put first, and the type goes
    // last. "Spotted (CFE) Norn" loses norn and cfe from the middle and gets each back once, as
    // ":norn.spotted.cfe.gen". "Norns" counts as the genus word too, which leaves only
    // ":norn.gen". The ex47 rows show that a built-in path alone is not enough: that genome adds
    // no type.
    const std::vector<Case> cases = {
        {"Spotted Norn", 0, "resource:genomes/cfe.gen", ":norn.spotted.cfe.gen"},
        {"Spotted (CFE) Norn", 0, "resource:genomes/cfe.gen", ":norn.spotted.cfe.gen"},
        {"Norns", 0, "resource:genomes/ex47.gen", ":norn.gen"},
        {"Spotted Norn", 1, "resource:genomes/ex47.gen", ":grendel.spotted.norn.gen"},
        {"Fire Ettin_TWB", 2, "resource:genomes/twb.gen", ":ettin.fire.twb.gen"},
        // The type counts only as a word of its own in the name.
        {"Cfeline", 0, "resource:genomes/cfe.gen", ":norn.cfeline.cfe.gen"},
        {"Sky cfe", 0, "resource:genomes/cfe.gen", ":norn.sky.cfe.gen"},  // not ".cfe.cfe"
        {"Sky-CFE", 3, "RESOURCE:genomes/CFE.GEN", ":geat.sky.cfe.gen"},
        {"Sky", 0, "resource:TCB.gen", ":norn.sky.tcb.gen"},
        // Only built-in genomes give a type.
        {"Sky", 0, "/home/me/cfe.gen", ":norn.sky.gen"},
        {"Sky", 0, "resource:genomes/cfe.txt", ":norn.sky.gen"},
        // Only the first mention of the genus goes.
        {"Norn of Norns", 0, "x.gen", ":norn.of.norns.gen"},
        {"[Big] $ Norn! #1 * 50%", 0, "x.gen", ":norn.big.1.50.gen"},
        {"Shee", 7, "resource:genomes/cfe.gen", ":shee.cfe.gen"},  // no genus word
        {".:Norn:.", 0, "x.gen", ":norn.gen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoNamesHelper::autoGenomeName(c.eggName, c.genus, c.filepath), c.expected) << c.eggName;
    }
}

// Players install eggs on Windows and the game stores names in Windows-1252: an automatic
// name must be a file name there, whatever the egg is called, and be the same whatever the
// case of the egg's name, as the game ignores case.
TEST(AutoNamesHelper, AutomaticNamesAreFileNamesTheGamesPlatformCanHold) {
    struct Case {
        std::string eggName;
        std::int32_t genus;
        std::string genome;
    };
    // Windows reserves a device name by what stands before the first dot, so con.cfe.gen would be
    // as unusable as con. The underscore therefore goes right after that word, as in
    // com1_.tail.cfe.gen, and norn.con.cfe.gen needs none.
    const std::vector<Case> cases = {
        {"norn.a<b>c|d?e.f", 0, ":norn.a.b.c.d.e.f.cfe.gen"},
        {"\"Big\" *Norn*: 2/3", 0, ":norn.big.2.3.cfe.gen"},
        {"Tab\tand\x01" "control\x7f", 0, ":norn.tab.and.control.cfe.gen"},
        {"\xC3\x9C" "ber Norn", 0, ":norn.\xC3\xBC" "ber.cfe.gen"},           // Über: ü as the game compares
        {"\xC3\x9C" "BER", 0, ":norn.\xC3\xBC" "ber.cfe.gen"},
        {"\xC5\xA0" "ARK", 0, ":norn.\xC5\xA1" "ark.cfe.gen"},                // Š
        {"\xD0\x9F\xD1\x8F\xD1\x82" " Sky", 0, ":norn.sky.cfe.gen"},      // Cyrillic: not in the code page
        {"Sky\xFF" "Blue", 0, ":norn.sky.blue.cfe.gen"},                       // a byte that is not UTF-8
        {"Con", 7, ":con_.cfe.gen"},                                           // device names, without a genus
        {"COM1 tail", 7, ":com1_.tail.cfe.gen"},
        {"lpt\xC2\xB9", 7, ":lpt\xC2\xB9_.cfe.gen"},
        {"Console", 7, ":console.cfe.gen"},
        {"Con", 0, ":norn.con.cfe.gen"},
    };
    for (const auto& c : cases) {
        const auto genome = AutoNamesHelper::autoGenomeName(c.eggName, c.genus, "resource:genomes/cfe.gen");
        EXPECT_EQ(genome, c.genome) << c.eggName;
        // The leading colon only marks the name as automatic and cannot stand in a Windows file
        // name, so it is cut off before the check.
        EXPECT_EQ(compile::agentFileNameProblem(genome.substr(1)), std::nullopt) << genome;
        for (const bool male : {true, false}) {
            // Glyph names are made without an extension, unlike genome names, so it is added to
            // check the full file name.
            const auto glyph = AutoNamesHelper::autoGlyphName(c.eggName, male).substr(1) + ".c16";
            EXPECT_EQ(compile::agentFileNameProblem(glyph), std::nullopt) << glyph;
        }
    }
}

// The origin is Manual for every name, so whether a glyph is renamed in these tests depends on its
// name alone.
glyphs::Glyph glyphNamed(const std::string& name) {
    return SpriteGlyph(name, "/p/a04q.c16", 9, SpriteGlyph::getFrames("/p/a04q.c16", nullptr), GlyphOrigin::Manual);
}

TEST(AutoNamesHelper, OnlyBlankAndColonNamesAreReplaced) {
    struct Case {
        std::string glyphName;
        std::string genomeName;
        std::string expectedGlyph;
        std::string expectedGenome;
    };
    // A genome name is judged without its extension: ".gen" and " .gen" count as blank, but "gen"
    // has no dot and is a typed name. A colon in front makes a name replaceable whatever follows
    // it. The last row keeps "a.gen.gen" exactly as typed.
    const std::vector<Case> cases = {
        {"", "", ":sky_male_glyph", ":norn.sky.gen"},
        {"  ", ".gen", ":sky_male_glyph", ":norn.sky.gen"},
        {":old", ":old.gen", ":sky_male_glyph", ":norn.sky.gen"},
        {"mine", "mine.gen", "mine", "mine.gen"},
        {"m", " .gen", "m", ":norn.sky.gen"},
        {" x", "gen", " x", "gen"},
        {"x", "a.gen.gen", "x", "a.gen.gen"},
    };
    for (const auto& c : cases) {
        DedurState state;
        state.name = "Sky";
        state.maleGlyph = glyphNamed(c.glyphName);
        // The path is not a built-in genome, so the expected names carry no type: ":norn.sky.gen".
        state.defaultGenomeFile = GenomeFile(c.genomeName, "/g/base.gen");
        const auto named = AutoNamesHelper::updateAutoNames(state);
        EXPECT_EQ(glyphs::filename(*named.maleGlyph), c.expectedGlyph) << c.glyphName;
        EXPECT_EQ(named.defaultGenomeFile->filename(), c.expectedGenome) << c.genomeName;
        // Naming fills in names only; it must not create a glyph where there is none.
        EXPECT_EQ(named.femaleGlyph, std::nullopt);
    }
}

TEST(AutoNamesHelper, ABlankOrAbsentEggNameNamesNothingAndParentGenomesAreNeverNamed) {
    DedurState state;
    state.maleGlyph = glyphNamed(":old_male_glyph");
    state.femaleGlyph = glyphNamed("");
    state.defaultGenomeFile = GenomeFile("", "resource:genomes/cfe.gen");
    state.motherGenomeFile = GenomeFile("", "/g/m.gen");
    // A colon name would be replaced on the base genome; on a parent it must survive.
    state.fatherGenomeFile = GenomeFile(":x.gen", "/g/f.gen");
    for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>(" \t")}) {
        state.name = name;
        // The whole record must come back equal, so even the old colon name stays while there is
        // no egg name to build a new one from.
        EXPECT_EQ(AutoNamesHelper::updateAutoNames(state), state);
    }
    state.name = "Sky";
    const auto named = AutoNamesHelper::updateAutoNames(state);
    EXPECT_EQ(glyphs::filename(*named.femaleGlyph), ":sky_female_glyph");
    EXPECT_EQ(named.motherGenomeFile, state.motherGenomeFile);
    EXPECT_EQ(named.fatherGenomeFile, state.fatherGenomeFile);
}

}  // namespace
}  // namespace ovicraft::state
