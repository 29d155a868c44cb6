/*
 * Checks what the pool promises at its end and after a failure: queued tasks still run, also those
 * posted by other tasks, and an exception costs only its own task.
 */
#include "tasks/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "errors/exception.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::tasks {
namespace {

using testing::LogCapture;
using testing::LogEntry;

TEST(TaskPool, RunsEveryQueuedTaskBeforeItGoes) {
    std::atomic<int> ran = 0;
    std::promise<void> gate;
    auto pool = std::make_unique<TaskPool>(1);
    // std::function needs a callable that can be copied, which a shared future allows and a plain
    // future would not.
    pool->post([open = gate.get_future().share()] { open.wait(); });
    for (int k = 0; k < 100; ++k) pool->post([&ran] { ++ran; });
    // The only thread is held until the opener lets it go, which is mostly after destruction
    // has begun, so the hundred are still queued when the pool is asked to stop.
    std::jthread opener([&gate] { gate.set_value(); });
    // Returns only after the worker is joined, so the count read next is final.
    pool.reset();
    EXPECT_EQ(ran, 100);
}

TEST(TaskPool, TasksPostedByARunningTaskStillRun) {
    std::atomic<int> ran = 0;
    {
        TaskPool pool(2);
        for (int k = 0; k < 10; ++k) {
            // A worker that has posted an inner task looks at the queue again before it can leave,
            // so inner tasks run even when they are posted during destruction.
            pool.post([&pool, &ran] { pool.post([&ran] { ++ran; }); });
        }
    }
    EXPECT_EQ(ran, 10);
}

TEST(TaskPool, AFailingTaskIsLoggedAndThePoolGoesOn) {
    LogCapture log;
    std::atomic<int> ran = 0;
    {
        TaskPool pool(1);
        pool.post([] { throw Exception("Disk gone"); });
        // A cancellation is swallowed without a log entry, so the four throwing tasks leave three
        // entries.
        pool.post([] { throw CancelledException(); });
        pool.post([] { throw std::out_of_range("vector::at"); });
        pool.post([] { throw 7; });
        pool.post([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.entries(), (std::vector<LogEntry>{
                                 {"error", "Background task failed; Exception: Disk gone"},
                                 {"error", "Background task failed; out_of_range: vector::at"},
                                 {"error", "Background task failed; unknown failure"},
                             }));
}

}  // namespace
}  // namespace ovicraft::tasks
