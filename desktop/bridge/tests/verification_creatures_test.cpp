/*
 * Runs a verification compile through the page bridge on a small project on disk and checks what
 * the page is sent: the table, the body-data warnings and the drawn creatures, all under one
 * generation number. A second test closes and reopens the dialog while events still wait in the
 * loop. The last one leaves the dialog aside and checks how the target slot of a compile request
 * is read from JSON. The tests drive the loop and the task queue by hand, which fixes the order of
 * the steps.
 */
#include "desktop/bridge/tests/page_bridge_fixture.hpp"

#include "desktop/bridge/page_action.hpp"
#include "desktop/bridge/verification_creatures.hpp"
#include "sample_breed/sample_breed.hpp"

namespace ovicraft::desktop {
namespace {

using namespace bridge_test;

constexpr std::int32_t MALE = 1;

// The sample's male of age 1, whole, and of age 0 only a head: a row whose creature has no
// body, and a head sprite without its ATT file. A head of age 8 too, which the dialog has no
// row for.
std::string writeProject(const ovicraft::testing::TempHost<>& temp) {
    for (const auto& file : sample_breed::sampleParts()) {
        // Keeps the male files of age 1 up to LAST_ATT_PART, so the two heads written below are
        // the only sprites of other ages.
        if (file.gender != MALE || file.age != 1 || file.part > sample_breed::LAST_ATT_PART) continue;
        temp.root.write("project/" + file.relativePath, sample_breed::sampleFileContent(file));
    }
    temp.root.write("project/a00z.c16", sample_breed::partSprite('a', MALE, 0));
    temp.root.write("project/a08z.c16", sample_breed::partSprite('a', MALE, 8));
    return temp.path("project");
}

// Adds to the bridge fixture the opening of the sample project and a filter for the dialog's
// events.
class VerificationCreaturesTest : public PageBridgeTest {
protected:
    // Allows the folder in the host's scope, greets the bridge and sets the root, then runs loop
    // and tasks until both are idle, so that work started by the opening is over before a test
    // asks for a compile.
    void openProject() {
        const auto project = writeProject(temp);
        temp.host.scope().allowDirectory(project, true);
        hello();
        ASSERT_EQ(dispatch(json{{"type", "SetProjectRootAction"}, {"path", project}}), "");
        ovicraft::testing::runUntilIdle(loop, tasks);
    }

    // The verification events the page saw, in order.
    std::vector<std::pair<std::string, json>> verificationEvents() const {
        std::vector<std::pair<std::string, json>> found;
        for (const auto& event : events) {
            const auto name = event["event"].get<std::string>();
            // Other events are recorded in the same list, so the prefix picks out those of the
            // dialog.
            if (name.starts_with("verification.")) found.emplace_back(name, event["data"]);
        }
        return found;
    }
};

TEST_F(VerificationCreaturesTest, TheTableComesFirstThenTheBodyDataWarningsAndTheCreaturesInFourFacings) {
    openProject();
    EXPECT_EQ(dispatch(json{{"type", "RequestCompileWithVerificationAction"}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);

    const auto seen = verificationEvents();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "verification.show");
    EXPECT_EQ(seen[1].first, "verification.bodyData");
    EXPECT_EQ(seen[2].first, "verification.creatures");
    // The shared generation ties the three events to one opening of the dialog.
    for (const auto& [name, data] : seen) EXPECT_EQ(data["generation"], seen[0].second["generation"]) << name;

    // Both lone heads are warned about, the one of age 8 too: the warnings cover the slot's files
    // and not just the ages that have a row.
    const auto& warnings = seen[1].second["warnings"];
    ASSERT_EQ(warnings.size(), 2u) << warnings.dump();
    EXPECT_EQ(warnings[0]["path"], temp.path("project/a00z.c16"));
    EXPECT_TRUE(warnings[0]["message"].is_string());
    EXPECT_EQ(warnings[1]["path"], temp.path("project/a08z.c16"));

    const auto& creatures = seen[2].second["creatures"];
    // Ages 0 and 1 have rows; age 8 is past the last one, 6. The dump is cut to 400 characters
    // because the rows carry whole pictures as text.
    ASSERT_EQ(creatures.size(), 2u) << creatures.dump().substr(0, 400);
    // Finds a row by its age and gender, so the test does not depend on the order of the rows. A
    // row that is not there is recorded as a failure.
    const auto rowOf = [&](std::int32_t age) {
        for (const auto& row : creatures) {
            if (row["age"] == age && row["gender"] == MALE) return row;
        }
        ADD_FAILURE() << "no row of age " << age;
        return json::object();
    };
    const auto headOnly = rowOf(0);
    // A row holds either facings or an error, not both.
    EXPECT_FALSE(headOnly.contains("facings"));
    EXPECT_TRUE(headOnly["error"].get<std::string>().starts_with("no body sprite for a male of age 0"))
        << headOnly["error"];

    const auto whole = rowOf(1);
    EXPECT_FALSE(whole.contains("error"));
    std::map<std::string, image::RgbaImage> pictures;
    for (const auto* facing : {"right", "left", "towards", "away"}) {
        ASSERT_TRUE(whole["facings"].contains(facing)) << facing;
        pictures[facing] = previewPicture(json{{"image", whole["facings"][facing]}});
        EXPECT_GT(pictures[facing].width, 0) << facing;
        EXPECT_LE(pictures[facing].width, MAX_DIALOG_PICTURE_SIDE) << facing;
    }
    // Each facing is drawn in its own frames, not one picture sent four times.
    EXPECT_NE(pictures["right"].pixels, pictures["left"].pixels);
    EXPECT_NE(pictures["towards"].pixels, pictures["away"].pixels);
}

TEST_F(VerificationCreaturesTest, PicturesOfAnEarlierOpeningNeverReachThePage) {
    openProject();
    // The bridge is called directly with a reply that does nothing, and only the loop is run
    // afterwards. The verification task therefore stays queued until runNext.
    bridge.handle(json{{"session", bridge.session()},
                       {"command", "app.dispatch"},
                       {"args", json{{"action", json{{"type", "RequestCompileWithVerificationAction"}}}}}},
                  [](BridgeReply) {});
    loop.runUntilIdle();
    // The first opening's task runs to its end, then the dialog is closed and opened again
    // before the loop hands its events on.
    ASSERT_TRUE(tasks.runNext());
    verification.close();
    verification.show(current);
    ovicraft::testing::runUntilIdle(loop, tasks);

    const auto seen = verificationEvents();
    // The close and the three events of the second opening are all that arrive. Nothing of the
    // first opening gets through, not even its table.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "verification.close");
    const auto generation = seen[1].second["generation"];
    // Starts at 1 because the close event, at 0, belongs to no opening that is compared here.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].second["generation"], generation) << seen[i].first;
    EXPECT_EQ(seen[3].first, "verification.creatures");
    EXPECT_EQ(seen[3].second["creatures"].size(), 2u);
}

TEST_F(VerificationCreaturesTest, ACompileRequestCarriesTheTargetSlotThePageChose) {
    GlyphImages images;
    const GlyphSources glyphs{nullptr, {}, images};
    // Lays the extra keys over a plain compile request and parses the result. std::get throws if
    // the parser answers with another kind of action.
    const auto request = [&](json extra) {
        json action{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", 1}};
        action.update(extra);
        return std::get<state::RequestCompileAction>(pageActionFromJson(action, glyphs));
    };
    // A key that is left out and a key set to null both mean that no target slot was chosen.
    EXPECT_EQ(request(json::object()).asSlot, std::nullopt);
    EXPECT_EQ(request(json{{"asSlot", nullptr}}).asSlot, std::nullopt);
    EXPECT_EQ(request(json{{"asSlot", json{{"genus", 0}, {"breed", "q"}}}}).asSlot, (genome::BreedSlot{0, 'q'}));
    EXPECT_EQ(request(json{{"asSlot", json{{"genus", 3}, {"breed", "b"}}}}).asSlot, (genome::BreedSlot{3, 'b'}));
}

}  // namespace
}  // namespace ovicraft::desktop
