/*
 * Checks the order of the work, its handover between threads, the ticks of an idle loop and what a
 * throwing piece of work leaves behind.
 */
#include "tasks/queue_loop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace ovicraft::tasks {
namespace {

TEST(QueueLoop, RunsWorkInOrderIncludingWhatTheWorkPosts) {
    QueueLoop loop;
    std::string trace;
    loop.post([&] {
        trace += "a";
        // Posted while "a" runs, when "b" is already queued, so it lands behind "b" and the trace
        // reads "abc".
        loop.post([&] { trace += "c"; });
    });
    loop.post([&] { trace += "b"; });
    EXPECT_EQ(loop.runUntilIdle(), 3u);
    EXPECT_EQ(trace, "abc");
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST(QueueLoop, RunUntilRunsWorkPostedFromOtherThreadsUntilDone) {
    QueueLoop loop;
    int received = 0;
    std::jthread worker([&] {
        for (int k = 0; k < 100; ++k) loop.post([&] { ++received; });
    });
    // The increments run on this thread, not on the worker, so a plain int is enough for the
    // count.
    loop.runUntil([&] { return received == 100; });
    EXPECT_EQ(received, 100);
}

TEST(QueueLoop, RunUntilTicksWhileNothingArrives) {
    QueueLoop loop;
    int ticks = 0;
    loop.runUntil([&] { return ticks == 3; }, std::chrono::milliseconds(1), [&] { ++ticks; });
    EXPECT_EQ(ticks, 3);
}

TEST(QueueLoop, AFailingPieceOfWorkReachesTheCallerAndLeavesTheRestQueued) {
    QueueLoop loop;
    bool ranSecond = false;
    loop.post([] { throw std::runtime_error("boom"); });
    loop.post([&] { ranSecond = true; });
    // The throwing piece has already left the queue, so the second run starts with the next one.
    EXPECT_THROW(loop.runUntilIdle(), std::runtime_error);
    EXPECT_FALSE(ranSecond);
    loop.runUntilIdle();
    EXPECT_TRUE(ranSecond);
}

}  // namespace
}  // namespace ovicraft::tasks
