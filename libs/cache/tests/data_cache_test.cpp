/*
 * Checks when DataCache runs its getter and which results it keeps: a value, an absence, an
 * ordinary failure, a cancellation, and several threads asking at once. The getters capture local
 * counters or flags by reference, so each test can count the fetches or change the outcome between
 * calls. The last test steps through the disposal states in order.
 */
#include "cache/data_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "support/failure_of.hpp"

namespace ovicraft::cache {
namespace {

using ovicraft::testing::failureOf;

TEST(DataCache, FetchesOnceAndKeepsTheValue) {
    int calls = 0;
    // The getter returns its own call count, so a second fetch would show up as 2 in the value
    // too.
    DataCache<int> cache([&]() -> std::optional<int> { return ++calls; });
    EXPECT_EQ(cache.getData(), 1);
    EXPECT_EQ(cache.getData(), 1);
    EXPECT_EQ(calls, 1);
}

TEST(DataCache, NeverRetriesAnAbsentOrFailedFetch) {
    int calls = 0;
    DataCache<int> absent([&]() -> std::optional<int> {
        ++calls;
        return std::nullopt;
    });
    DataCache<int> failing([&]() -> std::optional<int> {
        ++calls;
        throw Exception("boom");
    });
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(absent.getData(), std::nullopt);
        EXPECT_EQ(failing.getData(), std::nullopt);
    }
    // Both caches share the counter: six requests in three rounds end in one fetch each.
    EXPECT_EQ(calls, 2);
}

TEST(DataCache, LetsCancellationPassAndFetchesLater) {
    bool cancel = true;
    DataCache<int> cache([&]() -> std::optional<int> {
        if (cancel) throw CancelledException();
        return 7;
    });
    EXPECT_THROW(cache.getData(), CancelledException);
    // The getter sees this change through its reference, and the cache still holds the getter
    // because the cancellation left before the fetch was marked done.
    cancel = false;
    EXPECT_EQ(cache.getData(), 7);
}

TEST(DataCache, ConcurrentCallersShareOneFetch) {
    constexpr int callers = 4;
    std::latch asking(callers);
    std::atomic<int> calls = 0;
    DataCache<int> cache([&]() -> std::optional<int> {
        ++calls;
        // The fetch lasts until every caller has come to ask.
        asking.wait();
        return 5;
    });
    std::vector<std::thread> threads;
    std::atomic<int> fives = 0;
    for (int k = 0; k < callers; ++k) {
        threads.emplace_back([&] {
            // The count must drop before getData. The fetching thread waits on the latch while
            // holding the cache's lock, so a caller that counted down only afterwards would block
            // on that lock and the test would hang.
            asking.count_down();
            if (cache.getData() == 5) ++fives;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fives, callers);
}

TEST(DataCache, DisposalRules) {
    DataCache<int> cache([]() -> std::optional<int> { return 1; });
    cache.neverDispose();
    EXPECT_EQ(failureOf([&] { cache.dispose(); }), "IllegalStateException: Cannot dispose of NeverDispose data cache");
    EXPECT_EQ(cache.getData(), 1);
    // The refused dispose left the value readable, and lifting the ban makes the same call
    // succeed.
    cache.allowDispose();
    cache.dispose();
    EXPECT_EQ(failureOf([&] { cache.getData(); }), "AlreadyDisposedDataCacheException: Cache already disposed");
    EXPECT_EQ(failureOf([&] { cache.neverDispose(); }),
              "AlreadyDisposedDataCacheException: Cannot set neverDispose as data cache has already been disposed");
}

}  // namespace
}  // namespace ovicraft::cache
