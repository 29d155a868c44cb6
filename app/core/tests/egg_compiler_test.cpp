/*
 * Drives the egg compiler as middleware in a store, from the request action to the finished agent
 * on disk. A dispatched request passes through the middleware, which leaves the work as a task on
 * a hand-driven runner; once the tasks and the loop are run, the resulting actions come back
 * through the store and its reducer records them as text. The tests compare that record, the
 * output file and the log. Because nothing runs by itself, a test can cancel, delete files or send
 * a second request at an exact point between the dispatch and the work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/egg_compiler.hpp"
#include "compile/tests/egg_project.hpp"
#include "pray/pray_file_reader.hpp"
#include "state/simple_store.hpp"
#include "state/store_types.hpp"
#include "support/log_capture.hpp"
#include "support/manual_tasks.hpp"
#include "support/temp_dir.hpp"
#include "tasks/queue_loop.hpp"

namespace ovicraft::core {
namespace {

using namespace state;
using namespace compile;
using ovicraft::testing::LogCapture;
using compile::testing::bytesOf;

// A failure is spelled out with its message, so that a test can compare the exact wording; other
// actions use their toString text.
std::string describe(const FAction& action) {
    if (const auto* failed = std::get_if<CompileEggFailedAction>(&action)) {
        return "CompileEggFailedAction(" + failed->message + ")";
    }
    return toString(action);
}

// The compile middleware alone in a store, on a hand-driven loop and tasks, over the worked
// example's project; every action that reaches the reducers is recorded.
struct EggCompile : compile::testing::EggProject {
    // Without a file system only the compiler gets a null holder; the state from chosen() still
    // has the real one, so the request counts as complete and the failure comes from the compile
    // itself.
    explicit EggCompile(bool withFileSystem = true)
        : compiler(loop, tasks, withFileSystem ? holder : nullptr),
          store(std::make_shared<const DedurState>(chosen()),
                {[this](const StatePtr& s, const FAction& a) {
                    // Records what the middleware passed on, not what was dispatched: a compile
                    // request shows up here as "NoOp". The state is returned unchanged, so the
                    // chosen project stays the same for the whole test.
                    seen.push_back(describe(a));
                    return s;
                }},
                {[this](const StatePtr& s, FAction a, const Dispatch& d, const Next& n) {
                    return compiler.compileMiddleware(s, std::move(a), d, n);
                }}) {
        // The tests dispatch straight after construction, so this relies on subscribe calling the
        // listener at once; otherwise the stored function would still be empty.
        store.subscribe([this](const StatePtr&, const Dispatch& d) { dispatch = d; });
    }

    // Fills in the project fields on top of the holder. With the holder alone a request fails at
    // once and lists them as missing.
    DedurState chosen() {
        DedurState state(holder);
        const auto data = example();
        state.projectFolder = data.projectFolder;
        state.name = data.name;
        state.breedSlot = data.breedSlot;
        state.defaultGenomeFile = data.defaultGenomeFile;
        state.maleGlyph = data.maleGlyph;
        state.femaleGlyph = data.femaleGlyph;
        state.spriteFiles = data.spriteFiles;
        return state;
    }

    // Until this is called no compile work is done and no queued action arrives, which gives the
    // tests their moment to interfere.
    void run() { ovicraft::testing::runUntilIdle(loop, tasks); }

    std::string started(const std::string& path) const { return "CompileEggStartedAction(outputFile=" + path + ")"; }
    std::string completed(const std::string& path) const {
        return "CompileEggCompletedAction(outputFile=" + path + ")";
    }

    tasks::QueueLoop loop;
    ovicraft::testing::ManualTaskRunner tasks;
    // Declared after the loop and tasks it is built on, and before the store whose callbacks use
    // it; members are built in this order and destroyed in reverse, so the store goes first.
    EggCompiler compiler;
    std::vector<std::string> seen;
    DedurSimpleStore store;
    Dispatch dispatch;
};

TEST(EggCompiler, CompilesInTheBackgroundAndWritesTheAgent) {
    LogCapture log{log::LOG_STATUS, log::LOG_CONSOLE};
    EggCompile egg;
    std::vector<std::string> steps;
    egg.compiler.setProgressListener([&](const CompileProgress& step) {
        // Indexed by the number of the phase, so the names must stay in the order of the Phase
        // enumerators.
        const char* names[] = {"Genome", "Glyphs", "Attaching", "Writing"};
        steps.push_back(std::string(names[static_cast<int>(step.phase)]) +
                        (step.phase == CompileProgress::Phase::Attaching
                             ? " " + std::to_string(step.done) + "/" + std::to_string(step.total)
                             : ""));
    });

    egg.dispatch(RequestCompileAction{egg.output, 0});
    // The flag, the job and the pending task are there as soon as the dispatch returns, before any
    // work has run.
    EXPECT_TRUE(egg.compiler.isCompiling());
    EXPECT_EQ(egg.tasks.pending(), 1u);
    ASSERT_TRUE(egg.compiler.currentJob());
    egg.run();

    EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", egg.started(egg.output), egg.completed(egg.output)}));
    EXPECT_FALSE(egg.compiler.isCompiling());
    const auto file = pray::readPrayFile(ovicraft::testing::readFileBytes(egg.output));
    // One block for the agent itself, then one for each of the seven attached files: 1 + 7 = 8.
    ASSERT_EQ(file.blocks.size(), 8u);
    EXPECT_EQ(file.blocks[0].name, "Spotted Norn");
    // The block carries the bare file name, though the file lies in the "Body Data" folder of the
    // project.
    EXPECT_EQ(file.blocks[3].name, "a04a.att");
    EXPECT_EQ(file.blocks[3].data, compile::testing::EggProject::contentOf("Body Data/a04a.att"));
    // Attaching is reported once before the first file and again after each one, so seven files
    // give eight steps, 0/7 to 7/7.
    EXPECT_EQ(steps, (std::vector<std::string>{"Genome", "Glyphs", "Attaching 0/7", "Attaching 1/7", "Attaching 2/7",
                                               "Attaching 3/7", "Attaching 4/7", "Attaching 5/7", "Attaching 6/7",
                                               "Attaching 7/7", "Writing"}));
    // Status and console lines both arrive as info messages, told apart by their prefix. The
    // console line has the full path, the closing status line only the file name.
    EXPECT_EQ(log.messages("info"),
              (std::vector<std::string>{"LoadGenome in FS: FileSystemWithInputFiles", "%@STATUS%Writing to file...",
                                        "%@CONSOLE%Writing to: " + egg.output,
                                        "%@STATUS%Wrote egg file to egg.agents"}));
}

// The window's way into another slot: the target rides on the compile request.
TEST(EggCompiler, ARequestIntoAnotherSlotAttachesTheFilesUnderItsNames) {
    EggCompile egg;
    // The last field is the target slot. The project's own files are named for 'a', so the 'c'
    // here has to change the block names.
    egg.dispatch(RequestCompileAction{egg.output, 0, false, genome::BreedSlot{0, 'c'}});
    egg.run();
    EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", egg.started(egg.output), egg.completed(egg.output)}));
    const auto file = pray::readPrayFile(ovicraft::testing::readFileBytes(egg.output));
    ASSERT_EQ(file.blocks.size(), 8u);
    // Each pair is the name expected in the agent and the project file its bytes come from: only
    // the slot letter changes, so "a04a.c16" becomes "a04c.c16" with the same content.
    const std::pair<std::string, std::string> renamed[] = {
        {"a04c.c16", "a04a.c16"}, {"b04c.c16", "b04a.c16"}, {"a04c.att", "Body Data/a04a.att"}};
    for (std::size_t k = 0; k < std::size(renamed); ++k) {
        // Block 0 is the agent itself, so file k of the list is block k + 1.
        EXPECT_EQ(file.blocks[k + 1].name, renamed[k].first);
        EXPECT_EQ(file.blocks[k + 1].data, compile::testing::EggProject::contentOf(renamed[k].second));
    }
}

TEST(EggCompiler, MissingInputsFailAtOnceWithoutATask) {
    EggCompile egg;
    // A second store over the same compiler, whose state has the file system but no project
    // fields. It records into the same list, and the fixture's own store stays idle.
    DedurSimpleStore empty(std::make_shared<const DedurState>(egg.holder), {[&](const StatePtr& s, const FAction& a) {
                               egg.seen.push_back(describe(a));
                               return s;
                           }},
                           {[&](const StatePtr& s, FAction a, const Dispatch& d, const Next& n) {
                               return egg.compiler.compileMiddleware(s, std::move(a), d, n);
                           }});
    Dispatch dispatch;
    empty.subscribe([&](const StatePtr&, const Dispatch& d) { dispatch = d; });
    dispatch(RequestCompileAction{egg.output, 0});
    // The missing fields are found during the dispatch, so no task is queued and the flag is
    // already down before the loop runs.
    EXPECT_EQ(egg.tasks.pending(), 0u);
    EXPECT_FALSE(egg.compiler.isCompiling());
    egg.run();
    // The started action is sent even for a request that cannot begin, so a listener sees the same
    // opening before the failure. All missing fields are named in one message.
    EXPECT_EQ(egg.seen, (std::vector<std::string>{
                            "NoOp", egg.started(egg.output),
                            "CompileEggFailedAction(Cannot build compiler data. Missing fields: [project root, name, "
                            "breed slot, base genome, genome output filename, original genome file file, male glyph "
                            "filename, female glyph filename, sprite files])"}));
}

// Each failure becomes one failure action with its message; an agent already at the output
// path stays as it was.
TEST(EggCompiler, FailuresBecomeOneFailedActionAndLeaveTheOutputAlone) {
    // The messages are functions because they contain paths of the temporary folder, which exist
    // only once the fixture is built.
    const struct {
        const char* what;
        bool withFileSystem;
        void (*breakIt)(EggCompile&);
        std::string (*message)(const EggCompile&);
        const char* output = "out/egg.agents";
    } cases[] = {
        {"an attached file vanished", true,
         [](EggCompile& egg) { std::filesystem::remove(egg.path("p/b04a.c16")); },
         [](const EggCompile& egg) {
             return "\"" + egg.path("p/b04a.c16") + "\" cannot be read: Cannot read bytes. File: <" +
                    egg.path("p/b04a.c16") + "> does not exist";
         }},
        {"no project file system", false, [](EggCompile&) {},
         [](const EggCompile&) { return std::string("Failed to get root project in file system"); }},
        {"the base genome is gone", true,
         [](EggCompile& egg) { std::filesystem::remove(egg.path("resources/genomes/cfe.gen")); },
         [](const EggCompile&) {
             return std::string("Failed to convert and compile base genome \"resource:genomes/cfe.gen\": Cannot read "
                                "bytes. File: <resource:genomes/cfe.gen> does not exist");
         }},
        {"the output cannot be written", true, [](EggCompile&) {},
         [](const EggCompile& egg) {
             return "path not allowed on the configured scope: " + egg.path("elsewhere/egg.agents");
         },
         "elsewhere/egg.agents"},
        {"the output is one of the egg's own files", true, [](EggCompile&) {},
         [](const EggCompile& egg) {
             return "Output egg file \"" + egg.path("p/a04a.c16") +
                    "\" is one of the files the egg is made from; choose another file";
         },
         "p/a04a.c16"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EggCompile egg(c.withFileSystem);
        // What the output holds already: a project file keeps a content of its kind.
        const auto yesterday = compile::testing::EggProject::contentOf(c.output);
        // Written before the request, so that the comparison at the end shows whether a failed
        // compile touched it. For the sprite case this is the project's own file, rewritten with
        // the content it should have.
        const auto output = egg.root.write(c.output, yesterday).string();
        egg.dispatch(RequestCompileAction{output, 0});
        // The breakage comes after the dispatch and before the work: the request is accepted with
        // its files in place, and the task is what finds them gone.
        c.breakIt(egg);
        egg.run();

        EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", egg.started(output),
                                                      "CompileEggFailedAction(" + c.message(egg) + ")"}))
            << c.what;
        EXPECT_FALSE(egg.compiler.isCompiling()) << c.what;
        EXPECT_EQ(ovicraft::testing::readFileBytes(output), yesterday) << c.what;
    }
}

// A file can go after the egg's data was made from it and before its bytes are taken: the
// last check finds it, and the failure is one plain line naming the file, with the
// validator's own report (its class names) only in the debug log.
TEST(EggCompiler, AnAttachmentGoneJustBeforeTheAttachingFailsWithOnePlainLineNamingIt) {
    const struct {
        std::vector<const char*> gone;
        const char* more;
    } cases[] = {
        {{"p/b04a.c16"}, ""},
        {{"p/b04a.c16", "p/Body Data/a04a.att"}, " (and 1 more problem)"},
    };
    for (const auto& c : cases) {
        LogCapture log{log::LOG_DEBUG};
        EggCompile egg;
        egg.compiler.setProgressListener([&](const CompileProgress& step) {
            // The step with done at 0 comes after the egg's data was made and before the first
            // file's bytes are taken. Deleting at an earlier step would produce a different
            // failure, and at a later one the file might already have been read.
            if (step.phase != CompileProgress::Phase::Attaching || step.done != 0) return;
            for (const auto* file : c.gone) std::filesystem::remove(egg.path(file));
        });
        egg.dispatch(RequestCompileAction{egg.output, 0});
        egg.run();

        const auto first = egg.path(c.gone.front());
        EXPECT_EQ(egg.seen, (std::vector<std::string>{
                                "NoOp", egg.started(egg.output),
                                "CompileEggFailedAction(Failed to compile egg: \"" + first +
                                    "\": the file is gone or cannot be read since the project was read" + c.more +
                                    ")"}));
        EXPECT_FALSE(std::filesystem::exists(egg.output));
        // The failure action is the only thing the user gets; the validator's report must not show
        // up as an error as well.
        EXPECT_EQ(log.messages("error"), std::vector<std::string>{});
        // Debug lines are captured among the info messages and are recognised by their %DEBUG%
        // prefix.
        const auto debug = log.messages("info");
        const auto report = std::find_if(debug.begin(), debug.end(), [](const std::string& line) {
            return line.starts_with("%DEBUG%PRAY validation failed: ");
        });
        // Has to stop the test when nothing was found, because the next check dereferences the
        // iterator.
        ASSERT_NE(report, debug.end());
        EXPECT_NE(report->find("InlineFileError - Failed to locate inline file: '" + first + "'"), std::string::npos)
            << *report;
    }
}

TEST(EggCompiler, ACancelBeforeThePrayCompilerLetsTheGeneratedFilesBeMadeAndWritesNothing) {
    EggCompile egg;
    egg.dispatch(RequestCompileAction{egg.output, 0});
    // Kept here because the compiler drops its current job on cancel, and the reason is read
    // afterwards.
    const auto job = egg.compiler.currentJob();
    egg.dispatch(RequestCompileCancelAction{});
    EXPECT_FALSE(egg.compiler.isCompiling());
    EXPECT_EQ(egg.compiler.currentJob(), nullptr);
    EXPECT_EQ(job->cancelReason(), "Cancelled");
    egg.run();

    // The cancel reaches the reducers during its own dispatch, while the started action was
    // waiting on the loop and so arrives after it. No completion or failure follows.
    EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", "CompileEggCancelledAction", egg.started(egg.output)}));
    EXPECT_FALSE(std::filesystem::exists(egg.output));
    EXPECT_FALSE(egg.compiler.isCompiling());
    auto& memory = *egg.holder->vfs();
    // The genome and glyph files are generated before the cancel takes effect, so all four are in
    // the project file system although no agent was written.
    for (const auto* name : {"norn.spotted.cfe.gen", "norn.spotted.cfe.gno", "spotted_norn_male_glyph.c16",
                             "spotted_norn_female_glyph.c16"}) {
        EXPECT_TRUE(memory.fileExists(name)) << name;
    }
}

TEST(EggCompiler, ACancelAfterThePrayCompilerFinishedStillWritesNothing) {
    EggCompile egg;
    egg.root.write("out/egg.agents", "the agent of yesterday");
    egg.compiler.setProgressListener([&](const CompileProgress& step) {
        // Cancels the job directly and not through an action, so no cancelled action appears in
        // the record. The Writing step is reported before the output is replaced, which is why the
        // old agent survives.
        if (step.phase == CompileProgress::Phase::Writing) egg.compiler.currentJob()->cancel("Cancelled");
    });
    egg.dispatch(RequestCompileAction{egg.output, 0});
    const auto job = egg.compiler.currentJob();
    egg.run();
    EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", egg.started(egg.output)}));
    EXPECT_EQ(ovicraft::testing::readFileBytes(egg.output), bytesOf("the agent of yesterday"));
    // Counts the entries of the output folder: only yesterday's agent may be there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(egg.outFolder), {}), 1);  // no temporary
    // Finished and written are separate facts: a job cancelled this late has ended but put nothing
    // in place.
    EXPECT_TRUE(job->finished());
    EXPECT_FALSE(job->wroteOutput());
}

TEST(EggCompiler, ACancelAfterTheAgentTookTheOldOnesPlaceIsTooLateAndTheCompletionFollows) {
    EggCompile egg;
    egg.root.write("out/egg.agents", "the agent of yesterday");
    egg.dispatch(RequestCompileAction{egg.output, 0});
    const auto job = egg.compiler.currentJob();
    // Runs the task but not the loop: the agent is on disk while the started and completed actions
    // are still waiting to be delivered.
    ASSERT_TRUE(egg.tasks.runNext());
    EXPECT_TRUE(job->finished());
    EXPECT_TRUE(job->wroteOutput());
    egg.dispatch(RequestCompileCancelAction{});
    egg.run();

    // The window shows the cancel, then what happened.
    EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", "CompileEggCancelledAction", egg.started(egg.output),
                                                  egg.completed(egg.output)}));
    EXPECT_NE(ovicraft::testing::readFileBytes(egg.output), bytesOf("the agent of yesterday"));
}

TEST(EggCompiler, ASecondRequestStartsOverAndOnlyItWrites) {
    EggCompile egg;
    const auto first = egg.path("out/first.agents");
    egg.dispatch(RequestCompileAction{first, 0});
    const auto firstJob = egg.compiler.currentJob();
    egg.dispatch(RequestCompileAction{egg.output, 1});
    const auto secondJob = egg.compiler.currentJob();
    // A new request cancels the job before it with its own reason, which sets it apart from a
    // user's "Cancelled".
    EXPECT_EQ(firstJob->cancelReason(), "Starting over");
    ASSERT_NE(secondJob, firstJob);
    EXPECT_EQ(secondJob->cancelReason(), "");
    // The cancelled task is not taken out of the queue; it still runs and must notice the cancel
    // itself.
    EXPECT_EQ(egg.tasks.pending(), 2u);
    egg.run();

    // Both requests are dispatched before anything runs, hence two NoOps in front. The first job
    // still reports its start but neither a completion nor a cancelled action.
    EXPECT_EQ(egg.seen, (std::vector<std::string>{"NoOp", "NoOp", egg.started(first), egg.started(egg.output),
                                                  egg.completed(egg.output)}));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(egg.output));
    EXPECT_FALSE(egg.compiler.isCompiling());
}

TEST(EggCompiler, CompileEventsOtherThanTheStartEndTheCompilingFlagAndPassOn) {
    EggCompile egg;
    const FAction events[] = {CompileEggCompletedAction{"x"}, CompileEggFailedAction("no"),
                              CompileEggCancelledAction{}};
    for (const auto& event : events) {
        // The work is never run in this test, so only the events dispatched by hand can lower the
        // flag. Every round needs a request of its own, since the event before it ended the last
        // one.
        egg.dispatch(RequestCompileAction{egg.output, 0});
        EXPECT_TRUE(egg.compiler.isCompiling());
        egg.dispatch(CompileEggStartedAction{"x"});
        EXPECT_TRUE(egg.compiler.isCompiling());
        egg.dispatch(event);
        EXPECT_FALSE(egg.compiler.isCompiling());
        EXPECT_EQ(egg.seen.back(), describe(event));
    }
    // An action that has nothing to do with compiling must reach the reducers unchanged.
    egg.dispatch(SetNameAction{"passes"});
    EXPECT_EQ(egg.seen.back(), "SetNameAction(name=passes)");
}

}  // namespace
}  // namespace ovicraft::core
