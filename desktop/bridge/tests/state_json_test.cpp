/*
 * Checks the JSON that the page receives for the project state, for compile events and for sprite
 * statistics. The tests build records by hand, pass them through the converters and compare the
 * results with literal JSON, so a renamed or dropped key fails here. The conversion and the
 * expectation share one GlyphImages: converting the state gives the bitmap's picture an id, and
 * the test then asks the same object for that id.
 */
#include "desktop/bridge/state_json.hpp"

#include <gtest/gtest.h>

#include "glyphs/bitmap_glyph.hpp"
#include "glyphs/sprite_glyph.hpp"

namespace ovicraft::desktop {
namespace {

using nlohmann::json;

TEST(StateJson, EveryFieldOfARecordReachesThePageUnderItsName) {
    // motherGenomeFile and outputFile stay unset, so the comparison also covers absent values:
    // they are written as null, not left out.
    state::DedurState record;
    record.projectFolder = "/breeds/spotted";
    // The slash would split the proposed file name into a folder and a file, so "Spotted 1/2" is
    // expected to become "Spotted 1_2.agents".
    record.name = "Spotted 1/2";
    record.breedSlot = genome::BreedSlot{0, 'a'};
    record.defaultGenomeFile = genome::GenomeFile(":norn.spotted.cfe.gen", "resource:genomes/cfe.gen");
    record.fatherGenomeFile = genome::GenomeFile("dad.gen", "/g/dad.gen");
    record.genomeGenus = 2;
    record.maleGlyph = glyphs::SpriteGlyph(":spotted_male_glyph", "/breeds/spotted/a04a.c16", 9,
                                             std::shared_ptr<glyphs::SpriteGlyph::FramesCache>());
    const auto picture = std::make_shared<image::RgbaImage>(1, 1, std::vector<image::Rgba>(1, {1, 2, 3, 255}));
    record.femaleGlyph = glyphs::BitmapGlyph("egg.c16", picture, glyphs::GlyphOrigin::Manual);
    // The files belong to two slots: a04a gives genus 0 and breed a, a14b gives genus 1 and breed
    // b. Both must appear in availableSlots.
    record.spriteFiles = std::vector<std::string>{"/breeds/spotted/a04a.c16", "/breeds/spotted/a14b.c16"};

    GlyphImages images;
    auto shown = stateToJson(record, true, images);
    // Only the type of "missing" is checked. With it erased, the rest is compared as one value, so
    // an unexpected extra key fails too.
    EXPECT_TRUE(shown["missing"].is_array());
    shown.erase("missing");
    EXPECT_EQ(shown, (json{
                         {"projectFolder", "/breeds/spotted"},
                         {"name", "Spotted 1/2"},
                         {"breedSlot", {{"genus", 0}, {"breed", "a"}}},
                         {"defaultGenomeFile", {{"filename", ":norn.spotted.cfe.gen"}, {"filepath", "resource:genomes/cfe.gen"}}},
                         {"motherGenomeFile", nullptr},
                         {"fatherGenomeFile", {{"filename", "dad.gen"}, {"filepath", "/g/dad.gen"}}},
                         {"genomeGenus", 2},
                         {"maleGlyph",
                          {{"kind", "sprite"},
                           {"filename", ":spotted_male_glyph"},
                           {"manual", false},
                           {"path", "/breeds/spotted/a04a.c16"},
                           {"frame", 9}}},
                         {"femaleGlyph",
                          {{"kind", "bitmap"}, {"filename", "egg.c16"}, {"manual", true}, {"image", *images.idOf(picture)}}},
                         {"outputFile", nullptr},
                         {"defaultOutputFile", "/breeds/spotted/Spotted 1_2.agents"},
                         {"spriteFileCount", 2},
                         {"availableSlots", {{{"genus", 0}, {"breed", "a"}}, {{"genus", 1}, {"breed", "b"}}}},
                         {"compiling", true},
                     }));
    // Without a folder there is nowhere to propose.
    EXPECT_EQ(stateToJson(state::DedurState{}, false, images)["defaultOutputFile"], nullptr);
}

TEST(StateJson, CompileEventsAndStatisticsKeepTheirFields) {
    EXPECT_EQ(compileEventToJson(state::CompileEggFailedAction("Failed to compile egg")),
              (json{{"type", "CompileEggFailedAction"}, {"message", "Failed to compile egg"}}));
    EXPECT_EQ(compileEventToJson(state::CompileEggCompletedAction{"/o/x.agents"}),
              (json{{"type", "CompileEggCompletedAction"}, {"outputFile", "/o/x.agents"}}));
    compile::AgeGenderStats stats{.gender = 2, .age = 4, .sprites = {'A', 'B'}, .atts = {}, .shared = std::vector<char>{'A'}};
    const auto shown = statsToJson({stats});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["gender"], 2);
    EXPECT_EQ(shown[0]["age"], 4);
    // Part letters must arrive as one-letter strings; a plain char put into JSON would become a
    // number.
    EXPECT_EQ(shown[0]["sprites"], (json{"A", "B"}));
    EXPECT_EQ(shown[0]["shared"], (json{"A"}));
    // Parts A and B have sprites, so the count of missing ones is that of all parts less two.
    EXPECT_EQ(shown[0]["missingSprites"].size(), compile::ALL_PARTS.size() - 2);
}

}  // namespace
}  // namespace ovicraft::desktop
