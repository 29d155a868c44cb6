/*
 * Pins down the store's contract with a one-number state and text actions. An action passes the
 * middleware in order, what they answer goes through the reducers, and the subscribers hear of the
 * outcome if it differs from the current state. The tests get their dispatch function from the
 * store's call to a subscriber, so each one subscribes before it dispatches anything.
 */
#include "state/simple_store.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ovicraft::state {
namespace {

struct Counter {
    int value = 0;
    // Comparing by value is what lets the store see that a new record equals the old one.
    bool operator==(const Counter&) const = default;
};

// "add:N" adds N, "stay" changes nothing, "fail" makes the reducer throw, "noop" is what a
// middleware answers for an action it consumed.
using Action = std::string;
using Store = SimpleStore<Counter, Action>;

// Anything but "fail" and "add:N" hands back the same pointer, while "add:0" makes a new record of
// equal value; the tests need both kinds of no change. The substr(4) drops "add:", and std::stoi
// throws when no number follows.
Store::StatePtr adding(const Store::StatePtr& state, const Action& action) {
    if (action == "fail") throw std::runtime_error("reducer failed");
    if (!action.starts_with("add:")) return state;
    return std::make_shared<const Counter>(Counter{state->value + std::stoi(action.substr(4))});
}

struct Recorder {
    std::vector<int> values;
    // Kept for comparing identity alone. These pointers own nothing, so a record may be gone while
    // its address is still listed.
    std::vector<const Counter*> records;
    Store::Dispatch dispatch;

    Store::Subscription subscription() {
        // Holds a pointer to this Recorder, which must therefore stay in place for as long as the
        // store may call it.
        return [this](const Store::StatePtr& state, const Store::Dispatch& d) {
            values.push_back(state->value);
            records.push_back(state.get());
            dispatch = d;
        };
    }
};

TEST(SimpleStore, ASubscriberHearsTheCurrentStateAtOnceThenEveryChange) {
    Store store(std::make_shared<const Counter>(Counter{5}), {adding}, {});
    Recorder recorder;
    store.subscribe(recorder.subscription());
    EXPECT_EQ(recorder.values, std::vector<int>{5});

    recorder.dispatch("add:2");
    recorder.dispatch("stay");
    recorder.dispatch("add:0");
    // Only "add:2" is heard, as 5 + 2 = 7: "stay" returned the old record and "add:0" an equal
    // one.
    EXPECT_EQ(recorder.values, (std::vector<int>{5, 7}));
}

TEST(SimpleStore, AnUnchangedResultKeepsTheOldRecordAndCallsNoSubscriber) {
    Store store(std::make_shared<const Counter>(Counter{1}), {adding}, {});
    Recorder first;
    store.subscribe(first.subscription());
    first.dispatch("add:1");
    first.dispatch("add:0");  // a new record, equal to the current one
    Recorder later;
    store.subscribe(later.subscription());
    ASSERT_EQ(first.records.size(), 2u);
    // A later subscriber gets the very record that "add:1" made, so the equal one from "add:0" was
    // dropped and not swapped in.
    EXPECT_EQ(later.records.at(0), first.records.at(1));
}

TEST(SimpleStore, MiddlewareRunInOrderAndOneAnsweringWithoutNextHidesTheActionFromTheRest) {
    std::vector<std::string> seen;
    const Store::Middleware consumeHidden = [&](const Store::StatePtr& s, Action a, const Store::Dispatch& d,
                                                const Store::Next& next) {
        seen.push_back("first:" + a);
        // Returns without calling next, so the doubling middleware never sees "hidden".
        if (a == "hidden") return Action("noop");
        return next(s, a, d);
    };
    const Store::Middleware doubling = [&](const Store::StatePtr& s, Action a, const Store::Dispatch& d,
                                           const Store::Next& next) {
        seen.push_back("second:" + a);
        if (a == "add:1") a = "add:2";
        return next(s, a, d);
    };
    std::vector<std::string> reduced;
    const Store::Reducer recording = [&](const Store::StatePtr& s, const Action& a) {
        reduced.push_back(a);
        return s;
    };
    Store store(std::make_shared<const Counter>(), {adding, recording}, {consumeHidden, doubling});
    Recorder recorder;
    store.subscribe(recorder.subscription());

    recorder.dispatch("hidden");
    recorder.dispatch("add:1");
    EXPECT_EQ(seen, (std::vector<std::string>{"first:hidden", "first:add:1", "second:add:1"}));
    // A consumed action still reaches the reducers, in the form of the answer "noop". The second
    // shows the rewritten text, so reducers get what the last middleware passed on.
    EXPECT_EQ(reduced, (std::vector<std::string>{"noop", "add:2"}));
    EXPECT_EQ(recorder.values.back(), 2);
}

TEST(SimpleStore, AFailingReducerLeavesTheStateAndReachesTheDispatcher) {
    Store store(std::make_shared<const Counter>(Counter{3}), {adding}, {});
    Recorder recorder;
    store.subscribe(recorder.subscription());
    EXPECT_THROW(recorder.dispatch("fail"), std::runtime_error);
    // The store must still take actions after the exception: 3 + 1 = 4, and the failed dispatch
    // left no value between the two.
    recorder.dispatch("add:1");
    EXPECT_EQ(recorder.values, (std::vector<int>{3, 4}));
}

TEST(SimpleStore, ADispatchFromASubscriberRunsAfterTheCurrentOneHasNotifiedEveryone) {
    Store store(std::make_shared<const Counter>(), {adding}, {});
    std::vector<std::string> trace;
    bool chained = false;
    store.subscribe([&](const Store::StatePtr& state, const Store::Dispatch& dispatch) {
        trace.push_back("a" + std::to_string(state->value));
        // The flag limits this to one extra dispatch, made while the second subscriber has yet to
        // hear of the value 1.
        if (state->value == 1 && !chained) {
            chained = true;
            dispatch("add:10");
        }
    });
    Recorder second;
    store.subscribe([&](const Store::StatePtr& state, const Store::Dispatch& dispatch) {
        trace.push_back("b" + std::to_string(state->value));
        second.dispatch = dispatch;
    });
    second.dispatch("add:1");
    // The first two entries come from subscribing. The "add:10" sent during a1 waits until b1 is
    // through, then gives 1 + 10 = 11 to both. Run on the spot, it would have put a11 and b11
    // ahead of b1.
    EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a11", "b11"}));
}

TEST(SimpleStore, AnUnsubscribedFunctionHearsNothingMore) {
    Store store(std::make_shared<const Counter>(), {adding}, {});
    Recorder kept;
    Recorder dropped;
    store.subscribe(kept.subscription());
    const auto unsubscribe = store.subscribe(dropped.subscription());
    unsubscribe();
    kept.dispatch("add:1");
    EXPECT_EQ(kept.values, (std::vector<int>{0, 1}));
    // The single 0 is the call made on subscribing; the change to 1 went to the kept subscriber
    // alone.
    EXPECT_EQ(dropped.values, std::vector<int>{0});
}

}  // namespace
}  // namespace ovicraft::state
