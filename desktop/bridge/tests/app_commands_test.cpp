/*
 * Drives the bridge as a page would and checks what comes back: the answer to each command, the
 * events recorded in `events`, and the state in `current`. Each test calls hello() before its
 * first command. `dispatch` gives an empty string for an accepted action and the rejection text
 * otherwise, while `resolved` and `rejected` unwrap the answers of other commands. Work started as
 * a task stays pending until the loop and the tasks are run together, which lets a test act in
 * between. Files live under `temp`, and tests that need them readable allow their folder first.
 */
#include "desktop/bridge/tests/page_bridge_fixture.hpp"

namespace ovicraft::desktop {
namespace {

using namespace bridge_test;

TEST_F(PageBridgeTest, TheVerificationDialogShowsStatisticsWorkedOutInATaskAndClosesOnTheNextAction) {
    hello();
    // Handed straight to the bridge, so that the test decides when the loop and the tasks run.
    const auto request = json{{"session", bridge.session()},
                              {"command", "app.dispatch"},
                              {"args", json{{"action", json{{"type", "RequestCompileWithVerificationAction"}}}}}};
    // Closed before its statistics were worked out: the page never sees that opening.
    bridge.handle(request, [](BridgeReply) {});
    // Drains the UI loop alone: the dialog is opened and its statistics task queued, but not yet
    // run.
    loop.runUntilIdle();
    EXPECT_EQ(tasks.pending(), 1u);
    // close() moves the generation on, so the "verification.show" that the task pushes afterwards
    // is discarded when its posted callback compares generations.
    verification.close();
    ovicraft::testing::runUntilIdle(loop, tasks);
    EXPECT_TRUE(eventsNamed("verification.show").empty());
    // Drops the "verification.close" of the first opening; the check for exactly one such event
    // further down would otherwise find two.
    events.clear();

    bridge.handle(request, [](BridgeReply) {});
    loop.runUntilIdle();
    // The dialog counts as open at this point, but its event waits for the task.
    EXPECT_TRUE(eventsNamed("verification.show").empty());
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(eventsNamed("verification.show").size(), 1u);
    EXPECT_TRUE(eventsNamed("verification.show")[0]["stats"].is_array());
    EXPECT_TRUE(verification.isOpen());

    EXPECT_EQ(dispatch(json{{"type", "CompileEggCancelledAction"}}), "");
    EXPECT_EQ(eventsNamed("verification.close"), std::vector<json>{nullptr});
    EXPECT_EQ(eventsNamed("compile").back(), (json{{"type", "CompileEggCancelledAction"}}));
    // Closed already: a further action closes nothing.
    EXPECT_EQ(dispatch(json{{"type", "SetNameAction"}, {"name", "x"}}), "");
    // close() returns early when the dialog is not open, so the count stays at one.
    EXPECT_EQ(eventsNamed("verification.close").size(), 1u);
}

TEST_F(PageBridgeTest, TheVerificationDialogListsTheFilesLeadingOutsideTheProjectAndTheRequestCarriesTheAnswer) {
    temp.root.write("shared/b04a.c16", "elsewhere");
    temp.root.write("project/a04a.c16", "sprite");
    const auto project = temp.path("project");
    // The link sits inside the project while its target does not; a04a.c16 is an ordinary file
    // there and serves as the counterexample.
    std::filesystem::create_symlink(temp.path("shared/b04a.c16"), project + "/b04a.c16");
    temp.host.scope().allowDirectory(project, true);
    hello();
    EXPECT_EQ(dispatch(json{{"type", "SetProjectRootAction"}, {"path", project}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);
    EXPECT_EQ(dispatch(json{{"type", "RequestCompileWithVerificationAction"}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(eventsNamed("verification.show").size(), 1u);
    // The file is reported by its path in the project, not by the target of the link, and a04a.c16
    // is absent from the list.
    EXPECT_EQ(eventsNamed("verification.show")[0]["outside"], json::array({project + "/b04a.c16"}));

    // "yes" is refused and not taken for true. The rejection names the action type as well as the
    // command.
    EXPECT_EQ(dispatch(json{{"type", "RequestCompileAction"}, {"outputFile", temp.path("x.agents")}, {"time", 1},
                            {"allowOutside", "yes"}}),
              "app.dispatch RequestCompileAction: the argument \"allowOutside\" must be a boolean");
}

TEST_F(PageBridgeTest, ACompileRequestReportsItsEventsToThePage) {
    hello();
    // The time is a floating-point JSON number far beyond the 32-bit range, and the action is
    // still accepted. An empty answer means only that the request was taken: the failure of the
    // compile itself arrives as an event.
    EXPECT_EQ(dispatch(json{{"type", "RequestCompileAction"}, {"outputFile", temp.path("x.agents")}, {"time", 1.5e12}}),
              "");
    const auto compile = eventsNamed("compile");
    // Must hold before the entries are indexed. The order matters too: the start is reported
    // first, then the outcome.
    ASSERT_EQ(compile.size(), 2u);
    EXPECT_EQ(compile[0], (json{{"type", "CompileEggStartedAction"}, {"outputFile", temp.path("x.agents")}}));
    EXPECT_EQ(compile[1]["type"], "CompileEggFailedAction");
    EXPECT_TRUE(compile[1]["message"].is_string());
}

TEST_F(PageBridgeTest, ASpriteGlyphFromThePageReachesTheStateAndSharesTheFrameListOfItsSprite) {
    hello();
    const auto sprite = temp.path("breed/a04q.c16");
    const auto male = spriteGlyph(sprite, 9, "spotted_m.c16");
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", true}, {"glyph", male}}), "");
    EXPECT_EQ(eventsNamed("state").back()["maleGlyph"], male);

    // Differs from the male glyph in frame, name and manual flag, so the sprite's path is all the
    // two have in common.
    const auto female = spriteGlyph(sprite, 3, ":spotted_f", false);
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", female}}), "");
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], female);
    const auto& maleGlyph = std::get<glyphs::SpriteGlyph>(*current->maleGlyph);
    const auto& femaleGlyph = std::get<glyphs::SpriteGlyph>(*current->femaleGlyph);
    EXPECT_TRUE(maleGlyph.manual());
    EXPECT_FALSE(femaleGlyph.manual());
    EXPECT_EQ(femaleGlyph.frame(), 3);
    // Two missing frame lists would also compare equal, so one must exist before equality can show
    // sharing.
    ASSERT_TRUE(maleGlyph.frames());
    // One read of the sprite for both glyphs.
    EXPECT_EQ(femaleGlyph.frames(), maleGlyph.frames());

    const auto otherSprite = spriteGlyph(temp.path("breed/a04r.c16"), 9);
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", otherSprite}}), "");
    // Both glyphs are looked up afresh, as the references above were taken before this dispatch. A
    // different path must not pick up the male glyph's list.
    EXPECT_NE(std::get<glyphs::SpriteGlyph>(*current->femaleGlyph).frames(),
              std::get<glyphs::SpriteGlyph>(*current->maleGlyph).frames());

    // A null glyph clears the slot: the optional in the state becomes empty, and the page's mirror
    // shows null.
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", nullptr}}), "");
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], nullptr);
    EXPECT_FALSE(current->femaleGlyph);
}

TEST_F(PageBridgeTest, ASpriteGlyphRendersAsA60By60PngWithItsSpritesFrameCount) {
    // Twelve frames have the indices 0 to 11, which makes 11 the last valid frame and 12 the first
    // invalid one in the cases below.
    std::vector<image::RgbaImage> frames(12, image::RgbaImage(8, 8));
    for (auto& frame : frames) {
        for (std::int32_t i = 0; i < 8; ++i) frame.at(i, i) = image::Rgba{248, 0, 0, 255};
    }
    temp.root.write("breed/a04q.c16", sprites::testing::compiledC16(frames));
    temp.host.scope().allowDirectory(temp.path("breed"), true);
    const auto sprite = temp.path("breed/a04q.c16");
    hello();

    struct Case {
        std::string name;
        json glyph;
        bool image;
        // Held as JSON, not as a number, so that a case can expect null.
        json frames;
    };
    const std::vector<Case> cases{
        {"a frame of the sprite", spriteGlyph(sprite, 9), true, 12},
        {"its last frame", spriteGlyph(sprite, 11), true, 12},
        {"a frame past its end", spriteGlyph(sprite, 12), false, 12},
        {"a negative frame", spriteGlyph(sprite, -1), false, 12},
        {"a sprite that is not there", spriteGlyph(temp.path("breed/a04r.c16"), 9), false, nullptr},
    };
    for (const auto& c : cases) {
        // All cases share the same assertions, so the name is what tells a failure's case apart.
        SCOPED_TRACE(c.name);
        const auto preview = resolved(call("app.glyph.render", json{{"glyph", c.glyph}}));
        EXPECT_EQ(preview["frames"], c.frames);
        if (c.image) {
            const auto picture = previewPicture(preview);
            // The source frames are 8 by 8, so the size checked here comes from rendering the
            // glyph and not from the file.
            EXPECT_EQ(picture.width, 60);
            EXPECT_EQ(picture.height, 60);
        } else {
            // A missing picture does not imply a missing count: frame 12 of the readable sprite
            // still reports 12 frames, while the absent file gives null for both.
            EXPECT_EQ(preview["image"], nullptr);
        }
    }
}

TEST_F(PageBridgeTest, APickedPictureBecomesTheGlyphWhoseIdRendersAndSurvivesARename) {
    // Each row holds three pixels of four bytes, 12 in all. The last pixel is half transparent, so
    // the check at (2, 1) below also shows that alpha survives.
    const std::vector<bytes::Bytes> rows(2, bytes::Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128});
    temp.root.write("pictures/egg.png", image::testing::makePng(3, 2, 6, rows));
    // Only the opening bytes of a PNG signature, so there is nothing to decode.
    temp.root.write("pictures/broken.png", "\x89PNG");
    temp.host.scope().allowDirectory(temp.path("pictures"), true);
    hello();

    const auto picked = resolved(call(
        "app.glyph.pickPicture", json{{"male", false}, {"path", temp.path("pictures/egg.png")}, {"filename", "egg.c16"}}));
    ASSERT_TRUE(picked.is_object());
    // The id is not known in advance, so it is taken out of the comparison and checked only for
    // being a string.
    EXPECT_EQ(without(picked, "image"), (json{{"kind", "bitmap"}, {"filename", "egg.c16"}, {"manual", true}}));
    ASSERT_TRUE(picked["image"].is_string());
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], picked);
    EXPECT_EQ(current->maleGlyph, std::nullopt);

    const auto preview = resolved(call("app.glyph.render", json{{"glyph", picked}}));
    EXPECT_EQ(preview["frames"], nullptr);
    const auto shown = previewPicture(preview);
    // Both sides are below PREVIEW_MAX_SIDE, so the preview keeps the picture's own 3 by 2 size.
    EXPECT_EQ(shown.width, 3);
    EXPECT_EQ(shown.height, 2);
    EXPECT_EQ(shown.at(2, 1), (image::Rgba{0, 0, 255, 128}));

    // A rename keeps the picture object itself, and with it the id.
    auto picture = std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).bitmap32();
    const auto renamed = with(picked, "filename", "spotted_f.c16");
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", renamed}}), "");
    EXPECT_EQ(eventsNamed("state").back()["femaleGlyph"], renamed);
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).bitmap32(), picture);
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).filename(), "spotted_f.c16");

    // An undecodable picture is logged and answered null; the glyph stays.
    const auto states = eventsNamed("state").size();
    EXPECT_EQ(resolved(call("app.glyph.pickPicture", json{{"male", false},
                                                          {"path", temp.path("pictures/broken.png")},
                                                          {"filename", "broken.c16"}})),
              nullptr);
    // No further state event: the failed pick did not touch the state.
    EXPECT_EQ(eventsNamed("state").size(), states);
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->femaleGlyph).bitmap32(), picture);
    const auto errors = errorsShown();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot use broken.png as a glyph: it is not a PNG, BMP, JPEG or GIF picture");

    // Once no state holds the picture, its id names nothing.
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", nullptr}}), "");
    // `picture` also holds the bitmap. Unless it is released, the picture stays alive and the id
    // would still find it.
    picture.reset();
    EXPECT_EQ(dispatch(json{{"type", "SetGlyphAction"}, {"male", false}, {"glyph", renamed}}),
              "app.dispatch SetGlyphAction: the glyph's picture is no longer loaded");
    // The same refusal, this time carrying the name of the render command.
    EXPECT_EQ(rejected(call("app.glyph.render", json{{"glyph", renamed}})),
              "app.glyph.render: the glyph's picture is no longer loaded");
}

TEST_F(PageBridgeTest, ALargePictureIsPreviewedScaledDownToItsShape) {
    // 600 by 300, its left half red and its right half blue.
    bytes::Bytes row;
    // Builds one row of 600 pixels, 2400 bytes; the file repeats it 300 times.
    for (int x = 0; x < 600; ++x) {
        const bytes::Bytes pixel = x < 300 ? bytes::Bytes{255, 0, 0, 255} : bytes::Bytes{0, 0, 255, 255};
        row.insert(row.end(), pixel.begin(), pixel.end());
    }
    temp.root.write("pictures/photo.png", image::testing::makePng(600, 300, 6, std::vector<bytes::Bytes>(300, row)));
    temp.host.scope().allowDirectory(temp.path("pictures"), true);
    hello();

    const auto picked = resolved(call(
        "app.glyph.pickPicture", json{{"male", true}, {"path", temp.path("pictures/photo.png")}, {"filename", "photo"}}));
    ASSERT_TRUE(picked.is_object());
    const auto shown = previewPicture(resolved(call("app.glyph.render", json{{"glyph", picked}})));
    // The longer side sets the scale: 240 / 600 = 0.4, so the height becomes 300 * 0.4 = 120, half
    // of PREVIEW_MAX_SIDE.
    EXPECT_EQ(shown.width, PREVIEW_MAX_SIDE);
    EXPECT_EQ(shown.height, PREVIEW_MAX_SIDE / 2);
    // Opposite corners are compared because they lie far from the colour edge, which falls near
    // column 120, where scaling could blend red and blue.
    EXPECT_EQ(shown.at(0, 0), (image::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(shown.at(PREVIEW_MAX_SIDE - 1, PREVIEW_MAX_SIDE / 2 - 1), (image::Rgba{0, 0, 255, 255}));
    // The glyph itself keeps the picture as it was loaded.
    EXPECT_EQ(std::get<glyphs::BitmapGlyph>(*current->maleGlyph).bitmap32()->width, 600);
}

TEST_F(PageBridgeTest, APictureOutsideTheScopeIsAFailedPickThatChangesNothing) {
    // A valid picture in a folder this test never allows, so the pick cannot fail for its
    // contents.
    temp.root.write("elsewhere/egg.png", image::testing::makePng(1, 1, 6, {bytes::Bytes{1, 2, 3, 255}}));
    hello();
    const auto states = eventsNamed("state").size();
    EXPECT_EQ(resolved(call("app.glyph.pickPicture",
                            json{{"male", true}, {"path", temp.path("elsewhere/egg.png")}, {"filename", "egg.c16"}})),
              nullptr);
    EXPECT_EQ(eventsNamed("state").size(), states);
    const auto errors = errorsShown();
    // back() on an empty list is undefined, so the test must stop here if nothing was logged.
    ASSERT_FALSE(errors.empty());
    // A file outside what the user granted is, to the page, a file that is not there.
    EXPECT_EQ(errors.back(), "Cannot use egg.png as a glyph: Cannot read bytes. File: <" + temp.path("elsewhere/egg.png") +
                                 "> does not exist");
}

TEST_F(PageBridgeTest, SettingsAreReadAndWrittenByKeyInTheConfigurationFolder) {
    hello();
    // A key that was never set reads as null, not as an error.
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_glyph_directory"}})), nullptr);
    EXPECT_EQ(resolved(call("app.settings.set", json{{"key", "last_glyph_directory"}, {"value", "/pictures"}})), true);
    EXPECT_EQ(resolved(call("app.settings.set", json{{"key", "last_agents_directory"}, {"value", "/eggs"}})), true);
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_glyph_directory"}})), "/pictures");
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_agents_directory"}})), "/eggs");
    EXPECT_EQ(resolved(call("app.settings.get", json{{"key", "last_project_root"}})), nullptr);

    const auto file = ovicraft::testing::readFileBytes(temp.path("config/ovicraft.config.json"));
    // Compares the whole file, so it also shows that reading the unset last_project_root wrote no
    // entry for it.
    EXPECT_EQ(json::parse(file.begin(), file.end()),
              (json{{"last_glyph_directory", "/pictures"}, {"last_agents_directory", "/eggs"}}));
    // Kept across runs: a new reader finds them.
    settings::DedurConfig nextRun(temp.host);
    EXPECT_EQ(nextRun.getLastGlyphDirectory(), "/pictures");
}

TEST_F(PageBridgeTest, ANewProjectFolderMakesAFreshProjectFileSystem) {
    hello();
    const auto before = projectFiles->vfs();
    EXPECT_EQ(resolved(call("app.project.setRoot", json{{"path", temp.path("breed")}})), nullptr);
    // Compares the file system objects themselves: the check passes only if setting the root
    // replaced the one held before.
    EXPECT_NE(projectFiles->vfs(), before);
}

}  // namespace
}  // namespace ovicraft::desktop
