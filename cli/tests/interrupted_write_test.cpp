// A compile stopped while its agent is being written: by Ctrl-C, which asks for a cancel, or by
// a signal that ends the program. Either way the old agent stays and no temporary file is left.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "project_fixture.hpp"
#include "sprite_fixtures.hpp"

namespace ovicraft::cli::testing {
namespace {

using ovicraft::testing::BackgroundProcess;
using ovicraft::testing::readFileBytes;

const std::string EARLIER_AGENT = "an earlier agent";

std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(".ovicraft-") && name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
}

// A sample project with a huge body part, an earlier agent beside it, and `ovicraft compile`
// started on them.
struct CompileUnderWay {
    SampleProject project;
    fs::path out = project.root.path() / "out";
    fs::path agent = out / "egg.agents";
    std::unique_ptr<BackgroundProcess> process;

    CompileUnderWay() {
        fs::create_directories(out);
        project.root.write("out/egg.agents", EARLIER_AGENT);
        // About 128 MB: its write, fsync included, outlasts the test's reaction to the temporary file.
        project.root.write("project/q04z.c16", largeC16(2000, 16));
        process = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{OVICRAFT_EXECUTABLE, "compile", project.str(), "-o", agent.string()},
            project.outside("stdout.txt"), project.outside("stderr.txt"));
    }

    // True once the agent's temporary file is there; false when the program ended first.
    bool awaitStaging() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && process->running()) {
            if (!temporaryFilesIn(out).empty()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    std::string err() const { return textOf(project.outside("stderr.txt")); }
};

TEST(InterruptedWrite, CtrlCWhileTheAgentIsWrittenCancelsItAndSaysSoTruthfully) {
    CompileUnderWay compile;
    ASSERT_TRUE(compile.awaitStaging()) << compile.err();
    compile.process->signal(SIGINT);
    const auto end = compile.process->wait();

    EXPECT_FALSE(end.signalled);
    EXPECT_EQ(end.code, 130) << compile.err();
    EXPECT_NE(compile.err().find("Cancelled compilation; no file was written"), std::string::npos) << compile.err();
    EXPECT_TRUE(textOf(compile.agent) == EARLIER_AGENT) << "the earlier agent was replaced";
    EXPECT_EQ(temporaryFilesIn(compile.out), std::vector<std::string>{});
}

TEST(InterruptedWrite, ASignalThatEndsTheProgramLeavesNoTemporaryFile) {
    const struct {
        const char* what;
        std::vector<int> signals;
    } cases[] = {
        {"SIGTERM", {SIGTERM}},
        {"SIGHUP", {SIGHUP}},
        {"SIGQUIT", {SIGQUIT}},
        {"a second Ctrl-C", {SIGINT, SIGINT}},
    };
    // SIGQUIT's default action dumps core: none is wanted from the program.
    const rlimit noCore{0, 0};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompileUnderWay compile;
        ASSERT_TRUE(compile.awaitStaging()) << compile.err();
        for (std::size_t k = 0; k < c.signals.size(); ++k) {
            // Two signals sent at once may arrive as one: the first is let in before the next.
            if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            compile.process->signal(c.signals[k]);
        }
        const auto end = compile.process->wait();

        EXPECT_TRUE(end.signalled) << "exit status " << end.code << ": " << compile.err();
        EXPECT_EQ(end.code, c.signals.back());
        EXPECT_TRUE(textOf(compile.agent) == EARLIER_AGENT) << "the earlier agent was replaced";
        EXPECT_EQ(temporaryFilesIn(compile.out), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace ovicraft::cli::testing
