/*
 * Checks that an interrupt signal reaches the stop token, and that opening a project with a
 * stopped token throws and leaves the session without a project folder.
 */
#include "cli/interrupt_stop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "cli/cli_session.hpp"
#include "errors/exception.hpp"
#include "project_fixture.hpp"

namespace ovicraft::cli::testing {
namespace {

TEST(InterruptStop, CtrlCStopsTheTokenAndAStoppedScanEndsTheProjectOpening) {
    SampleProject project;
    const InterruptWatch watch;
    const InterruptStop stop(watch);
    EXPECT_FALSE(stop.token().stop_requested());
    std::raise(SIGINT);
    // The stop may arrive a little after the signal, so it is polled for: 500 waits of 10 ms,
    // about 5 seconds at most.
    for (int k = 0; k < 500 && !stop.token().stop_requested(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(stop.token().stop_requested());

    CliSession session;
    EXPECT_THROW(session.openProject(project.str(), stop.token()), CancelledException);
    EXPECT_FALSE(session.state()->projectFolder) << "nothing of the stopped scan reaches the state";
}

}  // namespace
}  // namespace ovicraft::cli::testing
