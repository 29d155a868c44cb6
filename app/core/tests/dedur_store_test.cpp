#include "core/dedur_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "compile/tests/egg_project.hpp"
#include "pray/pray_file_reader.hpp"
#include "sprites/tests/sprite_fixtures.hpp"
#include "support/temp_dir.hpp"
#include "tasks/queue_loop.hpp"
#include "tasks/thread_task_runner.hpp"

namespace ovicraft::core {
namespace {

using namespace state;

// Worker threads that can be held: tasks started meanwhile wait until release, so that a test
// can be sure of what happened before they begin.
class HoldableTaskRunner final : public tasks::TaskRunner {
public:
    void start(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        if (held_) {
            kept_.push_back(std::move(task));
        } else {
            threads_.start(std::move(task));
        }
    }

    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }

    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        for (auto& task : kept_) threads_.start(std::move(task));
        kept_.clear();
    }

private:
    std::mutex mutex_;
    bool held_ = false;
    std::vector<std::function<void()>> kept_;
    tasks::ThreadTaskRunner threads_;
};

// The assembled store on a loop this test runs and on real worker threads, over a project
// on disk: what the window and the command line run.
struct RunningStore : compile::testing::EggProject {
    RunningStore() {
        // Ten frames, so that a head sprite has the frame 9 its glyph takes.
        const std::vector<image::RgbaImage> frames(
            10, image::RgbaImage(12, 12, std::vector<image::Rgba>(144, {90, 160, 40, 255})));
        const auto head = sprites::testing::compiledC16(frames);
        for (const auto* name : {"a04a.c16", "a44a.c16", "b04a.c16", "b44a.c16"}) {
            root.write("p/" + std::string(name), head);
        }
        root.write("p/Body Data/a04a.att", "0 0 1 1\r\n");
        store.subscribe([this](const StatePtr& s, const Dispatch& d) {
            state = s;
            dispatch = d;
        });
        store.compilerListeners().addListener([this](const CompileEggAction& a) { events.push_back(toString(a)); });
    }

    // Runs the loop until `done` holds, failing the test rather than waiting for ever.
    void runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        loop.runUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; });
        ASSERT_TRUE(done());
    }

    bool ended() const {
        return !events.empty() && !events.back().starts_with("CompileEggStartedAction");
    }

    tasks::QueueLoop loop;
    StatePtr state;
    Dispatch dispatch;
    std::vector<std::string> events;
    // Declared after what its tasks use, so that they finish before those go.
    HoldableTaskRunner tasks;
    DedurStore store{AppServices{loop, tasks, holder, nullptr}};
};

TEST(DedurStore, AChosenFolderIsScannedAndCompiledIntoAnEggOnWorkerThreads) {
    RunningStore app;
    app.dispatch(SetProjectRootAction{app.project, std::nullopt});
    app.runUntil([&] { return app.state->spriteFiles.has_value(); });
    ASSERT_EQ(app.state->breedSlot, (genome::BreedSlot{0, 'a'}));

    app.dispatch(SetGenomeAction{0, genome::GenomeFile("", "resource:genomes/cfe.gen")});
    app.dispatch(SetNameAction{"Spotted Norn"});
    EXPECT_EQ(app.state->getMissing(true), std::vector<std::string>{});
    app.dispatch(RequestCompileAction{app.output, 0});
    app.runUntil([&] { return app.ended(); });

    EXPECT_EQ(app.events, (std::vector<std::string>{"CompileEggStartedAction(outputFile=" + app.output + ")",
                                                    "CompileEggCompletedAction(outputFile=" + app.output + ")"}));
    const auto agent = pray::readPrayFile(ovicraft::testing::readFileBytes(app.output));
    std::vector<std::string> names;
    for (const auto& block : agent.blocks) names.push_back(block.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Spotted Norn", "a04a.c16", "a44a.c16", "b04a.c16", "b44a.c16",
                                               "a04a.att", "norn.spotted.cfe.gen", "norn.spotted.cfe.gno",
                                               "spotted_norn_male_glyph.c16", "spotted_norn_female_glyph.c16"}));
}

TEST(DedurStore, ASecondCompileRequestedAtOnceReplacesTheFirst) {
    RunningStore app;
    app.dispatch(SetProjectRootAction{app.project, std::nullopt});
    app.runUntil([&] { return app.state->spriteFiles.has_value(); });
    app.dispatch(SetGenomeAction{0, genome::GenomeFile("", "resource:genomes/cfe.gen")});
    app.dispatch(SetNameAction{"Twice"});

    // Both requests come before the first compile's task begins, however the threads run.
    const auto first = app.path("out/first.agents");
    app.tasks.hold();
    app.dispatch(RequestCompileAction{first, 0});
    const auto firstJob = app.store.eggCompiler().currentJob();
    app.dispatch(RequestCompileAction{app.output, 1});
    app.tasks.release();
    app.runUntil([&] {
        return std::ranges::count_if(app.events, [](const std::string& e) {
                   return e.starts_with("CompileEggCompleted");
               }) >= 1;
    });
    EXPECT_EQ(firstJob->cancelReason(), "Starting over");
    EXPECT_TRUE(std::filesystem::exists(app.output));
    EXPECT_EQ(app.events.back(), "CompileEggCompletedAction(outputFile=" + app.output + ")");
    EXPECT_EQ(std::ranges::count_if(app.events, [](const std::string& e) { return e.starts_with("CompileEggFailed"); }),
              0);
    EXPECT_FALSE(std::filesystem::exists(first));
}

}  // namespace
}  // namespace ovicraft::core
