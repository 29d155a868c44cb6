#include "state/auto_names_helper.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        state.defaultGenomeFile = GenomeFile(c.genomeName, "/g/base.gen");
        const auto named = AutoNamesHelper::updateAutoNames(state);
        EXPECT_EQ(glyphs::filename(*named.maleGlyph), c.expectedGlyph) << c.glyphName;
        EXPECT_EQ(named.defaultGenomeFile->filename(), c.expectedGenome) << c.genomeName;
        EXPECT_EQ(named.femaleGlyph, std::nullopt);
    }
}

TEST(AutoNamesHelper, ABlankOrAbsentEggNameNamesNothingAndParentGenomesAreNeverNamed) {
    DedurState state;
    state.maleGlyph = glyphNamed(":old_male_glyph");
    state.femaleGlyph = glyphNamed("");
    state.defaultGenomeFile = GenomeFile("", "resource:genomes/cfe.gen");
    state.motherGenomeFile = GenomeFile("", "/g/m.gen");
    state.fatherGenomeFile = GenomeFile(":x.gen", "/g/f.gen");
    for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>(" \t")}) {
        state.name = name;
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
