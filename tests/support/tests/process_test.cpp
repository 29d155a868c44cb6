/*
 * Checks runProcess against real shell commands: the output and status it collects, its timeout,
 * and the standard output it gives the child.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/process.hpp"

namespace ovicraft::testing {
namespace {

using namespace std::chrono_literals;

TEST(RunProcess, CollectsBothStreamsAndTheExitStatus) {
    const auto result = runProcess({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, "out\n");
    EXPECT_EQ(result.err, "err\n");
}

TEST(RunProcess, KillsAProgramThatOutlivesItsTimeout) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(runProcess({"/bin/sleep", "30"}, ProcessOptions{.timeout = 200ms}), std::runtime_error);
    // Far below the 30 seconds of the sleep, so passing shows that the program was killed and not
    // waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // A program that closes its streams but keeps running is caught as well.
    EXPECT_THROW(runProcess({"/bin/sh", "-c", "exec >&- 2>&-; sleep 30"}, ProcessOptions{.timeout = 200ms}),
                 std::runtime_error);
    // Measured from the same start, so this bound covers both runs together.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

TEST(RunProcess, GivesTheProgramAClosedOrFullStandardOutput) {
    // The shell looks up its own descriptor 1 and answers on standard error, the stream that is
    // still captured.
    const auto closed = runProcess({"/bin/sh", "-c", "[ -e /proc/$$/fd/1 ] && echo open >&2 || echo closed >&2"},
                                   ProcessOptions{.stdoutMode = ProcessOptions::Stdout::Closed});
    EXPECT_EQ(closed.err, "closed\n");
    const auto full = runProcess({"/bin/sh", "-c", "target=$(readlink /proc/$$/fd/1); echo \"$target\" >&2"},
                                 ProcessOptions{.stdoutMode = ProcessOptions::Stdout::DevFull});
    EXPECT_EQ(full.err, "/dev/full\n");
    EXPECT_EQ(full.out, "");
}

}  // namespace
}  // namespace ovicraft::testing
