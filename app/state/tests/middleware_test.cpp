/*
 * Drives the notify reducer, the logging middleware and the pre-compile middleware one at a time,
 * then puts the two middleware into one store. On its own, a middleware gets a state, an action, a
 * dispatch that does nothing and a recording end of chain, so a test can tell what was passed on
 * from what was returned. The pre-compile tests also own a queue loop that runs its tasks when
 * told to, which separates what happens during the call from what is put off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/log_middleware.hpp"
#include "state/notify_reducer.hpp"
#include "state/pre_compile_middleware.hpp"
#include "support/log_capture.hpp"
#include "tasks/queue_loop.hpp"

namespace ovicraft::state {
namespace {

// The end of a chain: records what reached it and answers it unchanged.
struct Tail {
    std::vector<std::string> seen;

    // The function keeps a pointer to this Tail, so the Tail has to outlive the call it is handed
    // to.
    Next next() {
        return [this](const StatePtr&, FAction action, const Dispatch&) {
            seen.push_back(toString(action));
            return action;
        };
    }
};

const Dispatch ignored = [](FAction) {};

TEST(NotifyReducer, HandsOnlyCompileEventsToTheListenersAndKeepsTheRecord) {
    CompilerListeners listeners;
    std::vector<std::string> heard;
    listeners.addListener([&](const CompileEggAction& action) { heard.push_back(toString(action)); });
    const auto state = std::make_shared<const DedurState>();
    // Four of these eight actions are heard. RequestCompileCancelAction and ErrorAction are near
    // misses: one asks for something about a compile and the other reports a failure, yet neither
    // is a compile event.
    for (const FAction& action :
         {FAction(CompileEggStartedAction{"/o.agents"}), FAction(SetNameAction{"x"}),
          FAction(RequestCompileCancelAction{}), FAction(CompileEggFailedAction("broke")), FAction(ErrorAction{"t", "m", nullptr}), FAction(NoOp{}),
          FAction(CompileEggCompletedAction{"/o.agents"}), FAction(CompileEggCancelledAction{})}) {
        // Shared pointers compare by address, so the very same record has to come back for heard
        // and unheard actions alike; an equal copy would fail.
        EXPECT_EQ(notifyReducer(listeners, state, action), state);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"CompileEggStartedAction(outputFile=/o.agents)",
                                               "CompileEggFailedAction(message=broke, throwable=null)",
                                               "CompileEggCompletedAction(outputFile=/o.agents)",
                                               "CompileEggCancelledAction"}));
}

TEST(LogMiddleware, LogsTheActionsTextAndPassesItOn) {
    // Has to exist before the call, or the logged line would go by unrecorded.
    ovicraft::testing::LogCapture capture;
    Tail tail;
    const auto result =
        logMiddleware(std::make_shared<const DedurState>(), SetNameAction{"Spotted Norn"}, ignored, tail.next());
    EXPECT_EQ(capture.messages("info"), std::vector<std::string>{"Action: SetNameAction(name=Spotted Norn)"});
    EXPECT_EQ(tail.seen, std::vector<std::string>{"SetNameAction(name=Spotted Norn)"});
    EXPECT_EQ(toString(result), "SetNameAction(name=Spotted Norn)");
}

// Records what the middleware asks of the dialog.
struct FakeDialog final : VerificationDialog {
    std::vector<std::string> calls;
    std::vector<StatePtr> shown;

    void show(const StatePtr& state) override {
        calls.push_back("show");
        shown.push_back(state);
    }
    void close() override { calls.push_back("close"); }
};

TEST(PreCompileMiddleware, AVerificationRequestOpensTheDialogLaterOverTheStateItWasMadeIn) {
    tasks::QueueLoop loop;
    FakeDialog dialog;
    PreCompileMiddleware middleware(loop, &dialog);
    Tail tail;
    const auto state = std::make_shared<const DedurState>();

    const auto result =
        middleware.preCompileMiddleware(state, RequestCompileWithVerificationAction{}, ignored, tail.next());
    // The answer is a NoOp although the tail never ran, so the middleware made it itself instead
    // of calling next.
    EXPECT_TRUE(std::holds_alternative<NoOp>(result));
    EXPECT_TRUE(tail.seen.empty());
    EXPECT_TRUE(dialog.calls.empty());  // not from within the dispatch
    loop.runUntilIdle();
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"show"});
    EXPECT_EQ(dialog.shown.at(0), state);

    // Any other action closes the dialog during the call itself: "close" is recorded without
    // another run of the loop.
    const auto other = middleware.preCompileMiddleware(state, SetNameAction{"x"}, ignored, tail.next());
    EXPECT_EQ(toString(other), "SetNameAction(name=x)");
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"show", "close"}));
    EXPECT_EQ(tail.seen, std::vector<std::string>{"SetNameAction(name=x)"});
}

TEST(PreCompileMiddleware, WithoutADialogItConsumesVerificationRequestsAndPassesTheRest) {
    tasks::QueueLoop loop;
    PreCompileMiddleware middleware(loop, nullptr);
    Tail tail;
    const auto state = std::make_shared<const DedurState>();
    EXPECT_TRUE(std::holds_alternative<NoOp>(
        middleware.preCompileMiddleware(state, RequestCompileWithVerificationAction{}, ignored, tail.next())));
    middleware.preCompileMiddleware(state, RequestCompileAction{"/o.agents", 5}, ignored, tail.next());
    // With no dialog to open, nothing may be left waiting on the loop either.
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(tail.seen, std::vector<std::string>{"RequestCompileAction(outputFile=/o.agents, time=5)"});
}

TEST(PreCompileMiddleware, AVerificationRequestNeverReachesTheReducers) {
    tasks::QueueLoop loop;
    FakeDialog dialog;
    PreCompileMiddleware preCompile(loop, &dialog);
    std::vector<std::string> reduced;
    const Reducer recording = [&](const StatePtr& state, const FAction& action) {
        reduced.push_back(toString(action));
        return state;
    };
    // The log comes first in the chain, so it sees the request before the pre-compile middleware
    // turns it into a NoOp. The lambda is there because preCompileMiddleware is a member function
    // and needs its object.
    DedurSimpleStore store(std::make_shared<const DedurState>(), {recording},
                           {logMiddleware, [&](const StatePtr& s, FAction a, const Dispatch& d, const Next& n) {
                                return preCompile.preCompileMiddleware(s, std::move(a), d, n);
                            }});
    Dispatch dispatch;
    // Subscribing is how the test gets hold of dispatch: the store calls a new subscriber at once
    // and passes it along.
    store.subscribe([&](const StatePtr&, const Dispatch& d) { dispatch = d; });

    ovicraft::testing::LogCapture capture;
    dispatch(RequestCompileWithVerificationAction{});
    dispatch(SetNameAction{"x"});
    loop.runUntilIdle();
    EXPECT_EQ(reduced, (std::vector<std::string>{"NoOp", "SetNameAction(name=x)"}));
    EXPECT_EQ(capture.messages("info"), (std::vector<std::string>{"Action: RequestCompileWithVerificationAction",
                                                                  "Action: SetNameAction(name=x)"}));
    // The close comes before the show: the request only queued its show, SetNameAction then closed
    // at once, and the queued task ran last, in runUntilIdle.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"close", "show"}));
}

}  // namespace
}  // namespace ovicraft::state
