/*
 * Feeds actions to alterActionReducer on hand-made state records and checks the records that come
 * back. Many cases turn on two traits of a glyph: its origin, since automatic glyphs are replaced
 * or dropped with the project and slot while picked ones stay, and its name, since blank names are
 * filled in from the egg's name. The paths are plain strings with no file behind them, except in
 * the last test, which writes a sprite to show when it is read.
 */
#include "state/alter_action_reducer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/rgba_image.hpp"
#include "project/project_file_system_holder.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/failure_of.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::state {
namespace {

using genome::BreedSlot;
using genome::GenomeFile;
using glyphs::GlyphOrigin;
using glyphs::SpriteGlyph;
using Files = std::vector<std::string>;

StatePtr reduce(const StatePtr& state, const FAction& action) { return alterActionReducer(state, action); }

// Copies a plain record into a shared one, so the test can still compare its own record with the
// result afterwards. A test of pointer identity needs the overload above, which hands over the
// caller's pointer itself.
StatePtr reduce(const DedurState& state, const FAction& action) {
    return alterActionReducer(std::make_shared<const DedurState>(state), action);
}

// The sprite path a glyph shows, or "" without a glyph.
std::string spriteOf(const std::optional<glyphs::Glyph>& glyph) {
    if (!glyph) return "";
    // A glyph that is not a sprite gives a text that no case expects as a path, so it cannot pass
    // for an absent glyph, which gives "".
    const auto* sprite = std::get_if<SpriteGlyph>(&*glyph);
    return sprite ? sprite->sourceSprite() : "(bitmap)";
}

// An automatic glyph can exist with an empty name while the egg has none, so an absent glyph needs
// a text of its own here.
std::string nameOf(const std::optional<glyphs::Glyph>& glyph) { return glyph ? glyphs::filename(*glyph) : "(none)"; }

// The Manual origin marks a glyph the user chose: project and slot changes must leave it alone,
// wherever its path lies.
glyphs::Glyph picked(const std::string& name, const std::string& path) {
    return SpriteGlyph(name, path, 3, SpriteGlyph::getFrames(path, nullptr), GlyphOrigin::Manual);
}

// Stands for a glyph the reducer made earlier. The Automatic origin lets a later project or slot
// change replace or remove it, even when it already has a name.
glyphs::Glyph automatic(const std::string& name, const std::string& path) {
    return SpriteGlyph(name, path, 9, SpriteGlyph::getFrames(path, nullptr), GlyphOrigin::Automatic);
}

// The folder is /p for every list, so a state that starts with /old sees a change of project and
// one that starts with /p sees a rescan.
SetProjectRootAction scanned(const Files& files) { return {"/p", files}; }

TEST(AlterActionReducer, AProjectOfferingOneSlotSelectsItWithTheHeadOfTheBestAgeForEachGender) {
    struct Case {
        Files files;
        std::string male;
        std::string female;
    };
    // In a04q the a is the head part, 0 stands for a male of genus 0 (4 for a female), the next 4
    // is the age and q the breed letter. The first case has ages 0 to 5 for the male and takes 4;
    // without 4 the second takes 3; the third takes 2 over 1 and 7. Its b44q is another body part,
    // so the female place stays empty.
    const std::vector<Case> cases = {
        {{"/p/a00q.c16", "/p/a01q.c16", "/p/a05q.c16", "/p/a02q.c16", "/p/a03q.c16", "/p/a04q.c16", "/p/a44q.c16"},
         "/p/a04q.c16", "/p/a44q.c16"},
        {{"/p/a01q.c16", "/p/a02q.c16", "/p/a03q.c16", "/p/a42q.c16"}, "/p/a03q.c16", "/p/a42q.c16"},
        {{"/p/a07q.c16", "/p/a01q.c16", "/p/a02q.c16", "/p/b44q.c16"}, "/p/a02q.c16", ""},
        // 5 and 6 rank alike: the earlier path wins
        {{"/p/a01q.c16", "/p/a06q.c16", "/p/a05q.c16", "/p/a46q.c16", "/p/a45q.c16"}, "/p/a06q.c16",
         "/p/a46q.c16"},
        {{"/p/a00q.c16", "/p/a01q.c16", "/p/a07q.c16"}, "/p/a01q.c16", ""},
        {{"/p/a07q.c16", "/p/a00q.c16"}, "/p/a07q.c16", ""},
        {{"/p/Body/A04Q.C16", "/p/a04q.c16"}, "/p/Body/A04Q.C16", ""},
    };
    for (const auto& c : cases) {
        const auto next = reduce(DedurState{}, scanned(c.files));
        SCOPED_TRACE(c.male);
        // The last case lists A04Q.C16 and a04q.c16: both must count as the one slot 0q, with a
        // lower-case letter, or there would be two slots on offer and none would be selected.
        EXPECT_EQ(next->breedSlot, (BreedSlot{0, 'q'}));
        EXPECT_EQ(spriteOf(next->maleGlyph), c.male);
        EXPECT_EQ(spriteOf(next->femaleGlyph), c.female);
        EXPECT_EQ(next->spriteFiles, c.files);
        EXPECT_EQ(next->projectFolder, "/p");
    }
}

TEST(AlterActionReducer, ANewProjectWithoutTheSlotClearsItAndDropsOnlyAutomaticGlyphs) {
    DedurState state;
    state.projectFolder = "/old";
    state.spriteFiles = Files{"/old/a04q.c16"};
    state.breedSlot = BreedSlot{0, 'q'};
    state.maleGlyph = automatic(":spotted_male_glyph", "/old/a04q.c16");
    state.femaleGlyph = picked("mine", "/elsewhere/g.c16");

    // The new files offer 0r and 0s but not the old 0q, so the slot cannot be kept. The male glyph
    // goes because it is automatic; the female one stays though its file lies outside both
    // projects.
    const auto next = reduce(state, scanned({"/p/a04r.c16", "/p/a04s.c16"}));
    EXPECT_EQ(next->breedSlot, std::nullopt);  // two slots: none chosen
    EXPECT_EQ(next->maleGlyph, std::nullopt);
    EXPECT_EQ(next->femaleGlyph, state.femaleGlyph);

    // With one slot on offer, it is chosen and only the free place gets a head glyph.
    const auto single = reduce(state, scanned({"/p/a04r.c16", "/p/a44r.c16"}));
    EXPECT_EQ(single->breedSlot, (BreedSlot{0, 'r'}));
    EXPECT_EQ(spriteOf(single->maleGlyph), "/p/a04r.c16");
    // The project does have a female head, a44r, but a picked glyph holds the place and must not
    // be overwritten.
    EXPECT_EQ(single->femaleGlyph, state.femaleGlyph);
}

TEST(AlterActionReducer, AProjectStillOfferingTheSlotKeepsSlotAndGlyphs) {
    DedurState state;
    state.projectFolder = "/p";
    state.spriteFiles = Files{"/p/a04q.c16"};
    state.breedSlot = BreedSlot{0, 'q'};
    state.maleGlyph = automatic(":x_male_glyph", "/p/a04q.c16");

    // A second slot, 0r, appears in the same folder. That alone must not undo the choice of 0q,
    // although a state without a slot would get none from such a list.
    const auto next = reduce(state, scanned({"/p/a04q.c16", "/p/a03q.c16", "/p/a04r.c16"}));
    EXPECT_EQ(next->breedSlot, state.breedSlot);
    EXPECT_EQ(next->maleGlyph, state.maleGlyph);
    // Neither 0q file is a female head, as both have 0 and not 4 after the part letter.
    EXPECT_EQ(next->femaleGlyph, std::nullopt);
}

TEST(AlterActionReducer, AnotherProjectOfferingTheSlotGivesItsOwnHeadGlyphsAndKeepsPickedOnes) {
    DedurState state;
    state.projectFolder = "/old";
    state.spriteFiles = Files{"/old/a04q.c16", "/old/a44q.c16"};
    state.breedSlot = BreedSlot{0, 'q'};
    state.maleGlyph = automatic(":spotted_male_glyph", "/old/a04q.c16");
    state.femaleGlyph = automatic(":spotted_female_glyph", "/old/a44q.c16");

    // The slot is the same but the folder is not, so keeping the automatic glyphs would leave them
    // pointing at sprites below /old.
    const auto next = reduce(state, SetProjectRootAction{"/new", Files{"/new/a04q.c16", "/new/a42q.c16"}});
    EXPECT_EQ(next->breedSlot, state.breedSlot);
    EXPECT_EQ(spriteOf(next->maleGlyph), "/new/a04q.c16");
    EXPECT_EQ(spriteOf(next->femaleGlyph), "/new/a42q.c16");
    // The automatic names come from the egg's name, which has not changed.
    EXPECT_EQ(nameOf(next->maleGlyph), ":spotted_male_glyph");
    EXPECT_EQ(nameOf(next->femaleGlyph), ":spotted_female_glyph");
    // The replacement must be automatic again, or the next change of project would keep it as if
    // the user had picked it.
    EXPECT_FALSE(glyphs::manual(*next->maleGlyph));

    // A project of the slot without a female head leaves no automatic female glyph; a picked
    // glyph stays whatever the project holds.
    auto mixed = state;
    // Only the male glyph becomes a picked one. The new project has its own a04q head, yet the
    // glyph from /old must win; its b44q is no head, so the automatic female glyph has no
    // successor.
    mixed.maleGlyph = picked("mine", "/old/a04q.c16");
    const auto headless = reduce(mixed, SetProjectRootAction{"/new", Files{"/new/a04q.c16", "/new/b44q.c16"}});
    EXPECT_EQ(headless->maleGlyph, mixed.maleGlyph);
    EXPECT_TRUE(glyphs::manual(*headless->maleGlyph));
    EXPECT_EQ(headless->femaleGlyph, std::nullopt);
}

TEST(AlterActionReducer, AFolderWithoutASpriteListClearsListSlotAndAutomaticGlyphs) {
    DedurState state;
    state.projectFolder = "/p";
    state.spriteFiles = Files{"/p/a04q.c16"};
    state.breedSlot = BreedSlot{0, 'q'};
    state.maleGlyph = automatic("", "/p/a04q.c16");
    state.femaleGlyph = picked("mine", "/p/a44q.c16");

    // The folder is unchanged, so it is the list alone that clears the slot. An absent list and an
    // empty one have the same effect on slot and glyphs, but each is stored as it came.
    for (const auto& action : {SetProjectRootAction{"/p", std::nullopt}, SetProjectRootAction{"/p", Files{}}}) {
        const auto next = reduce(state, action);
        EXPECT_EQ(next->projectFolder, "/p");
        EXPECT_EQ(next->spriteFiles, action.spriteFiles);
        EXPECT_EQ(next->breedSlot, std::nullopt);
        EXPECT_EQ(next->maleGlyph, std::nullopt);
        EXPECT_EQ(next->femaleGlyph, state.femaleGlyph);
    }
    // A blank folder keeps no list, whatever the action carries.
    const auto blank = reduce(state, SetProjectRootAction{" ", Files{"/p/a04q.c16"}});
    EXPECT_EQ(blank->projectFolder, " ");
    EXPECT_EQ(blank->spriteFiles, std::nullopt);
    // Unlike the missing or empty list above, a blank folder leaves the chosen slot in place.
    EXPECT_EQ(blank->breedSlot, state.breedSlot);
}

TEST(AlterActionReducer, ASlotChangeOrAPickedGlyphGetsAutomaticNamesAtOnce) {
    DedurState state;
    state.projectFolder = "/p";
    // Two slots with a male and a female head each: 0q has a04q and a44q, 1r has a14r and a54r.
    // The digit after the part letter is the genus for a male and the genus plus 4 for a female.
    state.spriteFiles = Files{"/p/a04q.c16", "/p/a44q.c16", "/p/a14r.c16", "/p/a54r.c16"};

    // Without an egg name there is nothing to name them after yet.
    auto next = reduce(state, SetBreedSlotAction{BreedSlot{1, 'r'}});
    EXPECT_EQ(next->breedSlot, (BreedSlot{1, 'r'}));
    EXPECT_EQ(spriteOf(next->maleGlyph), "/p/a14r.c16");
    EXPECT_EQ(nameOf(next->maleGlyph), "");
    next = reduce(next, SetNameAction{"Spotted Norn"});
    EXPECT_EQ(nameOf(next->maleGlyph), ":spotted_norn_male_glyph");

    // A picked glyph without a name, or one renamed to nothing, is named like the slot's own.
    next = reduce(next, SetGlyphAction{true, picked("", "/p/a04q.c16")});
    EXPECT_EQ(nameOf(next->maleGlyph), ":spotted_norn_male_glyph");
    // The name must be filled in by the same action that sets the glyph, or the record would still
    // report it as missing.
    const auto missing = next->getMissing(true);
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "male glyph filename"), missing.end());
    next = reduce(next, SetGlyphAction{true, picked("mine", "/p/a04q.c16")});
    EXPECT_EQ(nameOf(next->maleGlyph), "mine");

    // Back to the first slot: the picked male glyph stays, the automatic female one follows, named.
    next = reduce(next, SetBreedSlotAction{BreedSlot{0, 'q'}});
    EXPECT_EQ(spriteOf(next->maleGlyph), "/p/a04q.c16");
    // The slot's own male head is also a04q, so the path alone would not show which glyph this is;
    // the typed name proves that the picked one survived.
    EXPECT_EQ(nameOf(next->maleGlyph), "mine");
    EXPECT_EQ(spriteOf(next->femaleGlyph), "/p/a44q.c16");
    // The automatic female glyph was a54r; its successor is named within the slot change, with no
    // further name action.
    EXPECT_EQ(nameOf(next->femaleGlyph), ":spotted_norn_female_glyph");

    // A slot without head sprites leaves no automatic glyph.
    next = reduce(next, SetBreedSlotAction{BreedSlot{2, 'q'}});
    // No path in the list is of genus 2, so the automatic female glyph goes, while the picked male
    // one stays although it belongs to 0q.
    EXPECT_EQ(next->femaleGlyph, std::nullopt);
    EXPECT_EQ(spriteOf(next->maleGlyph), "/p/a04q.c16");
}

TEST(AlterActionReducer, ASlotWithoutProjectOrSpritesChangesOnlyTheSlot) {
    // Each record lacks one half of what a head search needs: the first has a sprite list without
    // a folder, the second a folder without a list.
    DedurState noFolder;
    noFolder.spriteFiles = Files{"/p/a04q.c16"};
    DedurState noSprites;
    noSprites.projectFolder = "/p";
    noSprites.maleGlyph = automatic(":a_male_glyph", "/p/a04q.c16");
    for (const auto& state : {noFolder, noSprites}) {
        const auto next = reduce(state, SetBreedSlotAction{BreedSlot{0, 'q'}});
        EXPECT_EQ(next->breedSlot, (BreedSlot{0, 'q'}));
        // In the second record this is an automatic glyph, and it stays: with no sprite list the
        // slot change neither replaces nor drops it.
        EXPECT_EQ(next->maleGlyph, state.maleGlyph);
        EXPECT_EQ(next->femaleGlyph, std::nullopt);
    }
}

TEST(AlterActionReducer, RenamingReplacesAutomaticNamesAndKeepsTypedOnes) {
    DedurState state;
    state.maleGlyph = automatic("", "/p/a04q.c16");
    state.femaleGlyph = picked("my female", "/p/a44q.c16");
    // Both genomes start without a name, so the difference after the rename comes from their
    // places in the record and not from what they were called.
    state.defaultGenomeFile = GenomeFile("", "resource:genomes/cfe.gen");
    state.fatherGenomeFile = GenomeFile("", "/g/father.gen");

    auto next = reduce(state, SetNameAction{"Spotted Norn"});
    EXPECT_EQ(next->name, "Spotted Norn");
    EXPECT_EQ(nameOf(next->maleGlyph), ":spotted_norn_male_glyph");
    EXPECT_EQ(nameOf(next->femaleGlyph), "my female");
    // The genus word moves to the front, the rest of the egg's name follows, and cfe comes from
    // the built-in genome's path.
    EXPECT_EQ(next->defaultGenomeFile->filename(), ":norn.spotted.cfe.gen");
    EXPECT_EQ(next->fatherGenomeFile->filename(), "");  // only the base genome is named

    // The names now start with a colon, which marks them as automatic, so a second rename may
    // replace them.
    next = reduce(next, SetNameAction{"Fire Norn"});
    EXPECT_EQ(nameOf(next->maleGlyph), ":fire_norn_male_glyph");
    EXPECT_EQ(next->defaultGenomeFile->filename(), ":norn.fire.cfe.gen");

    // A blank name leaves every name as it was, and is kept exactly.
    const auto blank = reduce(next, SetNameAction{"  "});
    EXPECT_EQ(blank->name, "  ");
    EXPECT_EQ(blank->maleGlyph, next->maleGlyph);
    EXPECT_EQ(blank->defaultGenomeFile, next->defaultGenomeFile);

    // A new genome and a new genus rename the base genome.
    next = reduce(next, SetGenomeAction{0, GenomeFile(":norn.fire.cfe.gen", "resource:genomes/twb.gen")});
    // The action carries a colon name made for the cfe genome; it counts as automatic, so it is
    // built again with twb from the new path.
    EXPECT_EQ(next->defaultGenomeFile->filename(), ":norn.fire.twb.gen");
    next = reduce(next, SetGenomeGenus{2});
    EXPECT_EQ(next->genomeGenus, 2);
    // With genus 2 the first word is ettin, and norn in "Fire Norn" is no longer the genus word,
    // so it stays in the name.
    EXPECT_EQ(next->defaultGenomeFile->filename(), ":ettin.fire.norn.twb.gen");
    next = reduce(next, SetGenomeAction{0, GenomeFile("mine.gen", "resource:genomes/twb.gen")});
    // Without a leading colon the name counts as typed and is not rebuilt, though the path is the
    // same as before.
    EXPECT_EQ(next->defaultGenomeFile->filename(), "mine.gen");
}

TEST(AlterActionReducer, GenomeSlotsAndOtherFieldsAreSetAsTheActionSays) {
    const DedurState empty;
    // Slot 0 is the base genome, 1 the father and 2 the mother. The parent's empty name stays
    // empty, as only the base genome is named automatically.
    const auto father = reduce(empty, SetGenomeAction{1, GenomeFile("", "/g/f.gen")});
    EXPECT_EQ(father->fatherGenomeFile, GenomeFile("", "/g/f.gen"));
    const auto mother = reduce(father, SetGenomeAction{2, GenomeFile("m", "/g/m.gen")});
    EXPECT_EQ(mother->motherGenomeFile, GenomeFile("m", "/g/m.gen"));
    EXPECT_EQ(mother->fatherGenomeFile, father->fatherGenomeFile);
    // An action without a genome empties its slot.
    EXPECT_EQ(reduce(mother, SetGenomeAction{1, std::nullopt})->fatherGenomeFile, std::nullopt);

    EXPECT_EQ(reduce(empty, SetOutputFileAction{"/out/egg.agents"})->outputFile, "/out/egg.agents");

    // The flag is true for the male place and false for the female one; the other place must stay
    // as it was.
    auto glyph = reduce(empty, SetGlyphAction{false, picked("f", "/p/x.c16")});
    EXPECT_EQ(nameOf(glyph->femaleGlyph), "f");
    EXPECT_EQ(glyph->maleGlyph, std::nullopt);
    EXPECT_EQ(reduce(glyph, SetGlyphAction{false, std::nullopt})->femaleGlyph, std::nullopt);
}

TEST(AlterActionReducer, AGenomeSlotOutsideZeroToTwoIsRefused) {
    const auto state = std::make_shared<const DedurState>();
    // The nearest values on either side of the valid range 0 to 2.
    for (const std::int32_t gender : {3, -1}) {
        EXPECT_EQ(ovicraft::testing::failureOf([&] { reduce(state, SetGenomeAction{gender, GenomeFile("a", "b")}); }),
                  "Exception: Invalid genome slot: " + std::to_string(gender) + "; Expected 0..2");
    }
}

TEST(AlterActionReducer, ActionsOutsideTheAlterGroupLeaveTheSameRecord) {
    auto state = std::make_shared<const DedurState>();
    for (const FAction& action : {FAction(RequestRefresh{}), FAction(NoOp{}), FAction(CompileEggCancelledAction{}),
                                  FAction(RequestCompileAction{"/o.agents", 1})}) {
        // Compares the pointers, not the contents: an equal copy would fail. The store skips its
        // comparison of whole records when the reducers give back the same pointer.
        EXPECT_EQ(reduce(state, action), state) << toString(action);
    }
}

// A head glyph reads its sprite through the project file system when it is first shown,
// not when the reducer makes it.
TEST(AlterActionReducer, AHeadGlyphReadsItsSpriteThroughTheProjectFilesOnFirstUse) {
    ovicraft::testing::TempHost<> temp;
    temp.host.scope().allowDirectory(temp.root.str(), true);
    DedurState state(std::make_shared<project::ProjectFileSystemHolder>(temp.host));
    // Only the path exists at this point. The file is written after the reducer has run, so making
    // the glyph cannot depend on reading it.
    const auto sprite = temp.path("breed/a04q.c16");

    const auto next = reduce(state, SetProjectRootAction{temp.path("breed"), Files{sprite}});
    // Stops the test here when there is no male glyph, since the glyph is dereferenced below.
    ASSERT_EQ(spriteOf(next->maleGlyph), sprite);

    std::vector<image::RgbaImage> frames(10, image::RgbaImage(4, 4));
    for (auto& frame : frames) frame.at(1, 1) = image::Rgba{248, 0, 0, 255};
    temp.root.write("breed/a04q.c16", sprites::testing::compiledC16(frames));
    const auto image = glyphs::getBitmap32(*next->maleGlyph);
    // The image must be present before its width is read through it.
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->width, 60);
}

}  // namespace
}  // namespace ovicraft::state
