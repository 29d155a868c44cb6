/*
 * Runs scripted dialogs against a temporary answers file and a queue loop that the test drives by
 * hand. The callbacks note what they got, and the log file shows what was asked. The fixture gives
 * each test its own folder and loop, so the appended log starts empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "desktop/scripted_dialogs.hpp"
#include "errors/exception.hpp"
#include "support/failure_of.hpp"
#include "tasks/queue_loop.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::desktop {
namespace {

using OpenResult = std::optional<std::vector<std::string>>;

// A file that cannot be opened reads as empty text, so a missing log shows up as a failed
// comparison.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ScriptedDialogsTest : ::testing::Test {
    testing::TempDir dir;
    tasks::QueueLoop loop;
};

// Answers are taken in order whatever the dialog; null cancels; when they are used up every
// chooser is cancelled; nothing is answered before the loop runs, as with a real dialog.
TEST_F(ScriptedDialogsTest, AnswersEachDialogWithTheNextElement) {
    const auto answers = dir.write("answers.json", R"(["/picked/folder", null, "ok", "/out/egg.agents", 7])");
    ScriptedDialogs dialogs(loop, answers.string());
    std::vector<std::string> seen;
    // Makes a callback for either chooser: the type of its argument tells an open result, a list
    // whose first path is noted, from a save result, a single path. Both note "cancel" when there
    // is no value.
    const auto record = [&](const char* kind) {
        return [&seen, kind](auto result) {
            if constexpr (std::is_same_v<decltype(result), OpenResult>) {
                seen.push_back(std::string(kind) + ":" + (result ? result->front() : "cancel"));
            } else {
                seen.push_back(std::string(kind) + ":" + (result ? *result : "cancel"));
            }
        };
    };
    host::OpenDialogOptions folder;
    folder.title = "Project folder";
    folder.defaultPath = "~/";
    dialogs.open(folder, record("open"));
    dialogs.open({}, record("open"));
    // Uses up "ok": a message box takes an element too, which is why the save below gets
    // /out/egg.agents.
    dialogs.message("Compiled", {.title = "Done", .type = std::nullopt}, [&] { seen.push_back("message"); });
    host::SaveDialogOptions agent;
    agent.title = "Output";
    agent.defaultPath = "/breeds/Spotted.agents";
    dialogs.save(agent, record("save"));
    dialogs.save({}, record("save"));  // 7 is no path: cancelled
    dialogs.open({}, record("open"));  // used up
    dialogs.message("Again", {}, [&] { seen.push_back("message"); });
    // Checked while no task has run yet; a callback called directly would already have left an
    // entry.
    EXPECT_TRUE(seen.empty());
    loop.runUntilIdle();
    // Five elements serve the first five dialogs; the last two find the queue empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"open:/picked/folder", "open:cancel", "message", "save:/out/egg.agents",
                                              "save:cancel", "open:cancel", "message"}));
    // Every dialog is recorded, in order, with what it was asked.
    EXPECT_EQ(fileText(answers.string() + ".log"),
              "{\"defaultPath\":\"~/\",\"dialog\":\"open\",\"title\":\"Project folder\"}\n"
              "{\"defaultPath\":null,\"dialog\":\"open\",\"title\":\"\"}\n"
              "{\"dialog\":\"message\",\"text\":\"Compiled\",\"title\":\"Done\",\"type\":null}\n"
              "{\"defaultPath\":\"/breeds/Spotted.agents\",\"dialog\":\"save\",\"title\":\"Output\"}\n"
              "{\"defaultPath\":null,\"dialog\":\"save\",\"title\":\"\"}\n"
              "{\"defaultPath\":null,\"dialog\":\"open\",\"title\":\"\"}\n"
              "{\"dialog\":\"message\",\"text\":\"Again\",\"title\":null,\"type\":null}\n");
}

// object.json parses but is no array, while broken.json lacks its closing bracket; both give the
// same message.
TEST_F(ScriptedDialogsTest, RefusesAnswerFilesThatAreNotAJsonArray) {
    const struct {
        const char* name;
        const char* content;
    } cases[] = {{"object.json", R"({"answers": []})"}, {"broken.json", R"(["/a", )"}, {"empty.json", ""}};
    for (const auto& c : cases) {
        const auto file = dir.write(c.name, c.content);
        const auto failure = testing::failureOf([&] { ScriptedDialogs(loop, file.string()); });
        EXPECT_EQ(failure, "Exception: --dialog-answers: " + file.string() + " does not hold a JSON array") << c.name;
    }
    // Never written, so the read itself fails, which has its own message.
    const auto missing = (dir.path() / "missing.json").string();
    EXPECT_EQ(testing::failureOf([&] { ScriptedDialogs(loop, missing); }),
              "Exception: --dialog-answers: cannot read " + missing);
}

}  // namespace
}  // namespace ovicraft::desktop
