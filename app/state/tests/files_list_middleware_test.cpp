/*
 * Checks the middleware that turns the choice of a project folder into a scan for its sprite
 * files. A new folder or a refresh is answered with NoOp, listed in a background task and posted
 * back to the loop, where it is dispatched as a root action that now carries its file list.
 * Everything else goes straight on to the next step. The tests drive the tasks and the loop by
 * hand, to place a later choice before, during or after a scan and show that an outdated result is
 * dropped.
 */
#include "state/files_list_middleware.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "support/manual_tasks.hpp"
#include "support/temp_host.hpp"
#include "tasks/queue_loop.hpp"

namespace ovicraft::state {
namespace {

using Names = std::vector<std::string>;

// Tasks the test runs in the order it chooses, not only the oldest first.
class HeldTasks final : public tasks::TaskRunner {
public:
    // Tasks stay in the list after they have run, so the indexes do not shift between calls.
    void start(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
    std::size_t size() const { return tasks_.size(); }
    void run(std::size_t index) {
        try {
            tasks_.at(index)();
        } catch (const CancelledException&) {
        }
    }

private:
    std::vector<std::function<void()>> tasks_;
};

bool isNoOp(const FAction& action) { return std::holds_alternative<NoOp>(action); }

class FilesListMiddlewareTest : public ::testing::Test, public ovicraft::testing::TempHost<> {
protected:
    FilesListMiddlewareTest() { host.scope().allowDirectory(root.str(), true); }

    // The state needs no more than its current folder: the middleware compares a chosen folder
    // with it, and a refresh scans it.
    static StatePtr at(std::optional<std::string> folder) {
        auto state = std::make_shared<DedurState>();
        state->projectFolder = std::move(folder);
        return state;
    }

    FAction run(ProjectScanner& middleware, const StatePtr& state, FAction action) {
        return middleware.filesListMiddleware(state, std::move(action), dispatch, next);
    }

    // The sprite list of a dispatched scan result, sorted, relative to the test's folder.
    SetProjectRootAction result(std::size_t index) const {
        // The ASSERT macros need a function that returns void, so this helper records the failure
        // and returns an empty action instead of reading past the end.
        EXPECT_LT(index, dispatched.size());
        if (index >= dispatched.size()) return {};
        const auto* action = std::get_if<SetProjectRootAction>(&dispatched[index]);
        EXPECT_NE(action, nullptr);
        if (action == nullptr) return {};
        // Works on a copy, so the recorded action keeps its full paths.
        auto copy = *action;
        if (copy.spriteFiles) {
            for (auto& file : *copy.spriteFiles) {
                if (file.starts_with(root.str() + "/")) file.erase(0, root.str().size() + 1);
            }
            // The order of a directory listing is not part of what is tested.
            std::ranges::sort(*copy.spriteFiles);
        }
        return copy;
    }

    // The scanner is built from the holder, the loop and the tasks, so all three are declared
    // before it.
    std::shared_ptr<project::ProjectFileSystemHolder> holder = std::make_shared<project::ProjectFileSystemHolder>(host);
    tasks::QueueLoop loop;
    ovicraft::testing::ManualTaskRunner tasks;
    ProjectScanner scanner{loop, tasks, holder};
    std::vector<FAction> dispatched;
    std::vector<FAction> passed;
    Dispatch dispatch = [this](FAction action) { dispatched.push_back(std::move(action)); };
    Next next = [this](const StatePtr&, FAction action, const Dispatch&) {
        passed.push_back(action);
        return action;
    };
};

TEST_F(FilesListMiddlewareTest, PassesOnWhatNeedsNoScan) {
    struct Case {
        const char* what;
        std::optional<std::string> current;
        FAction action;
    };
    // A root action asks for a scan when it has a path, differs from the current folder and brings
    // no list. The scan result for /q names a different folder, but its list lets it through;
    // otherwise each result would start another scan.
    const std::vector<Case> cases{
        {"refresh without a folder", std::nullopt, RequestRefresh{}},
        {"refresh with a blank folder", "  ", RequestRefresh{}},
        {"a root without a path", "/p", SetProjectRootAction{std::nullopt, std::nullopt}},
        {"the current folder again", "/p", SetProjectRootAction{"/p", std::nullopt}},
        {"a scan result", "/p", SetProjectRootAction{"/q", Names{"/q/a04a.c16"}}},
        {"another action", "/p", SetNameAction{"Spotted"}},
    };
    for (const auto& c : cases) {
        passed.clear();
        const auto answer = run(scanner, at(c.current), c.action);
        // Actions are compared by their text form, which includes the fields.
        EXPECT_EQ(toString(answer), toString(c.action)) << c.what;
        ASSERT_EQ(passed.size(), 1u) << c.what;
        EXPECT_EQ(toString(passed[0]), toString(c.action)) << c.what;
    }
    // Checked once after the loop: neither list is emptied between cases, so a scan started by any
    // of them would show here.
    EXPECT_EQ(tasks.pending(), 0u);
    EXPECT_TRUE(dispatched.empty());
}

TEST_F(FilesListMiddlewareTest, ANewFolderIsScannedInTheBackgroundAndArrivesWithItsList) {
    root.write("breed/a04a.c16", "x");
    root.write("breed/Sprites/Nested/b44a.C16", "x");
    root.write("breed/Body Data/a04a.att", "x");
    const auto folder = root.str() + "/breed";

    EXPECT_TRUE(isNoOp(run(scanner, at("/old"), SetProjectRootAction{folder, std::nullopt})));
    // The new folder does not reach the next step yet. The state keeps the old one until the list
    // is ready.
    EXPECT_TRUE(passed.empty());
    EXPECT_EQ(tasks.pending(), 1u);
    EXPECT_TRUE(dispatched.empty());

    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(result(0).path, folder);
    // Nested folders are searched and the extension matches in either case, while the ATT file is
    // left out. Capital letters sort before small ones, so "Sprites" comes ahead of "a04a".
    EXPECT_EQ(result(0).spriteFiles, (Names{"breed/Sprites/Nested/b44a.C16", "breed/a04a.c16"}));
}

TEST_F(FilesListMiddlewareTest, ARefreshScansTheCurrentFolder) {
    root.write("breed/a04a.c16", "x");
    const auto folder = root.str() + "/breed";
    // Choosing the current folder again is passed on without a scan; a refresh is the way to have
    // it listed anew.
    EXPECT_TRUE(isNoOp(run(scanner, at(folder), RequestRefresh{})));
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(result(0).path, folder);
    EXPECT_EQ(result(0).spriteFiles, Names{"breed/a04a.c16"});
}

TEST_F(FilesListMiddlewareTest, AFolderThatCannotBeListedGivesAnEmptyList) {
    const auto folder = root.str() + "/missing";
    run(scanner, at(std::nullopt), SetProjectRootAction{folder, std::nullopt});
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(result(0).path, folder);
    // An empty list, not an absent one: an absent list on a new folder would be taken as a request
    // to scan it.
    EXPECT_EQ(result(0).spriteFiles, Names{});
}

TEST_F(FilesListMiddlewareTest, AListingThatFailsDispatchesNothingAndSaysWhy) {
    ovicraft::testing::LogCapture log({log::LOG_CONSOLE});
    // A relative folder is refused by the file system.
    EXPECT_TRUE(isNoOp(run(scanner, at("/old"), SetProjectRootAction{"breed", std::nullopt})));
    ovicraft::testing::runUntilIdle(loop, tasks);
    // With nothing dispatched, the state stays at its old folder.
    EXPECT_TRUE(dispatched.empty());
    const auto errors = log.messages("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].starts_with("%@CONSOLE%Failed to list the sprite files of breed; PathNotAbsoluteException"))
        << errors[0];
    // And the author, in the window's bubble, why the folder offers nothing.
    EXPECT_TRUE(errors[1].starts_with("Cannot read the project folder: ")) << errors[1];
    // The console line names the exception type for diagnosis; the one meant for the user must do
    // without it.
    EXPECT_EQ(errors[1].find("Exception"), std::string::npos) << errors[1];
}

TEST_F(FilesListMiddlewareTest, WithoutAProjectFileSystemTheScanEndsSilently) {
    // The folder itself exists and is allowed, so the absent file system is the sole reason that
    // nothing arrives.
    ProjectScanner unbacked{loop, tasks, nullptr};
    EXPECT_TRUE(isNoOp(run(unbacked, at(std::nullopt), SetProjectRootAction{root.str(), std::nullopt})));
    ovicraft::testing::runUntilIdle(loop, tasks);
    EXPECT_TRUE(dispatched.empty());
}

TEST_F(FilesListMiddlewareTest, OnlyTheLatestFolderChosenArrives) {
    root.write("a/a04a.c16", "x");
    root.write("b/a04b.c16", "x");
    const auto folderA = root.str() + "/a";
    const auto folderB = root.str() + "/b";

    // B's scan finishes before A's.
    {
        // Declared before the scanner that uses it, so it is destroyed after it.
        HeldTasks held;
        ProjectScanner racing{loop, held, holder};
        run(racing, at(std::nullopt), SetProjectRootAction{folderA, std::nullopt});
        run(racing, at(std::nullopt), SetProjectRootAction{folderB, std::nullopt});
        ASSERT_EQ(held.size(), 2u);
        // Index 1 is B's scan and index 0 is A's. A finishes last, so taking whichever result
        // comes in last would bring back the wrong folder.
        held.run(1);
        held.run(0);
        loop.runUntilIdle();
        ASSERT_EQ(dispatched.size(), 1u);
        EXPECT_EQ(result(0).path, folderB);
        EXPECT_EQ(result(0).spriteFiles, Names{"b/a04b.c16"});
    }
    // A's result was already posted when B was chosen, and reaches the loop afterwards.
    dispatched.clear();
    run(scanner, at(std::nullopt), SetProjectRootAction{folderA, std::nullopt});
    // Runs A's listing but not the loop, which leaves the finished result waiting there. A check
    // made during the listing alone would miss this one, so the result has to be judged again on
    // delivery.
    ASSERT_TRUE(tasks.runNext());
    run(scanner, at(std::nullopt), SetProjectRootAction{folderB, std::nullopt});
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(result(0).path, folderB);
}

TEST_F(FilesListMiddlewareTest, ARootThatReachesTheStateWinsOverTheScanUnderWay) {
    root.write("a/a04a.c16", "x");
    const auto folderA = root.str() + "/a";
    const auto current = root.str() + "/current";
    struct Case {
        const char* what;
        SetProjectRootAction latest;
    };
    // None of these four starts a scan of its own, yet each must outdate the one for A. If just
    // new scans did so, A would arrive later and replace the root chosen after it.
    const std::vector<Case> cases{
        {"the current folder again", SetProjectRootAction{current, std::nullopt}},
        {"a root without a path", SetProjectRootAction{std::nullopt, std::nullopt}},
        {"a blank root", SetProjectRootAction{" ", std::nullopt}},
        {"a root with its files", SetProjectRootAction{current, Names{}}},
    };
    for (const auto& c : cases) {
        // The latest root comes while A is still being listed, then after A's result was posted.
        for (const bool listedFirst : {false, true}) {
            // The same scanner serves all eight rounds, so the records are emptied before each.
            dispatched.clear();
            passed.clear();
            EXPECT_TRUE(isNoOp(run(scanner, at(current), SetProjectRootAction{folderA, std::nullopt})));
            if (listedFirst) {
                // In the second round A is listed before the latest root comes, and its result
                // waits in the loop.
                ASSERT_TRUE(tasks.runNext());
            }
            run(scanner, at(current), c.latest);
            // The latest root goes on at once, without waiting for the scan it overtakes.
            ASSERT_EQ(passed.size(), 1u) << c.what;
            ovicraft::testing::runUntilIdle(loop, tasks);
            EXPECT_TRUE(dispatched.empty()) << c.what << (listedFirst ? ", after the listing" : ", during it");
        }
    }
    // A later choice of A is scanned as usual.
    run(scanner, at(current), SetProjectRootAction{folderA, std::nullopt});
    ovicraft::testing::runUntilIdle(loop, tasks);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(result(0).path, folderA);
}

}  // namespace
}  // namespace ovicraft::state
