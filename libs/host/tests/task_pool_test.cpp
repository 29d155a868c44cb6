#include "host/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "errors/exception.hpp"
#include "host/headless_host.hpp"
#include "support/log_capture.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::host {
namespace {

using testing::LogCapture;
using testing::LogEntry;

TEST(TaskPool, RunsEveryQueuedTaskBeforeItGoes) {
    std::atomic<int> ran = 0;
    std::promise<void> gate;
    auto pool = std::make_unique<TaskPool>(1);
    pool->post([open = gate.get_future().share()] { open.wait(); });
    for (int k = 0; k < 100; ++k) pool->post([&ran] { ++ran; });
    // The only thread is held until the opener lets it go, which is mostly after destruction
    // has begun, so the hundred are still queued when the pool is asked to stop.
    std::jthread opener([&gate] { gate.set_value(); });
    pool.reset();
    EXPECT_EQ(ran, 100);
}

TEST(TaskPool, TasksPostedByARunningTaskStillRun) {
    std::atomic<int> ran = 0;
    {
        TaskPool pool(2);
        for (int k = 0; k < 10; ++k) {
            pool.post([&pool, &ran] { pool.post([&ran] { ++ran; }); });
        }
    }
    EXPECT_EQ(ran, 10);
}

// The headless host declares its pool after the command handler, so add_gno calls still
// queued when the host goes are answered while the handler and the scope exist.
TEST(TaskPool, HeadlessHostAnswersQueuedCommandsBeforeItGoes) {
    ovicraft::testing::TempDir root;
    std::ostringstream diagnostics;
    std::mutex mutex;
    std::vector<std::string> answers;
    {
        HeadlessHost host{ovicraft::testing::hostFoldersIn(root), diagnostics};
        for (int k = 0; k < 50; ++k) {
            host.commands().handle("add_gno", {{"path", root.str() + "/g" + std::to_string(k)}},
                                   [&](CommandAnswer answer) {
                                       std::lock_guard lock(mutex);
                                       const auto* value = std::get_if<nlohmann::json>(&answer);
                                       answers.push_back(value ? value->dump() : "rejected");
                                   });
        }
    }
    EXPECT_EQ(answers, std::vector<std::string>(50, "true"));
    EXPECT_EQ(diagnostics.str(), "");
}

TEST(TaskPool, AFailingTaskIsLoggedAndThePoolGoesOn) {
    LogCapture log;
    std::atomic<int> ran = 0;
    {
        TaskPool pool(1);
        pool.post([] { throw Exception("Disk gone"); });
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
}  // namespace ovicraft::host
