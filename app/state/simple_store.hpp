#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ovicraft::state {

// One store over immutable state records: every action passes the middleware chain, then
// the reducers fold it into the next record, and subscribers hear of every change. Used on
// one thread only (the UI loop); background tasks post their dispatches there.
template <class State, class Action>
class SimpleStore {
public:
    using StatePtr = std::shared_ptr<const State>;
    using Dispatch = std::function<void(Action)>;
    using Next = std::function<Action(const StatePtr&, Action, const Dispatch&)>;
    using Middleware = std::function<Action(const StatePtr&, Action, const Dispatch&, const Next&)>;
    using Reducer = std::function<StatePtr(const StatePtr&, const Action&)>;
    using Subscription = std::function<void(const StatePtr&, const Dispatch&)>;

    SimpleStore(StatePtr initial, std::vector<Reducer> reducers, std::vector<Middleware> middleware)
        : state_(std::move(initial)), reducers_(std::move(reducers)), middleware_(std::move(middleware)) {}
    SimpleStore(const SimpleStore&) = delete;
    SimpleStore& operator=(const SimpleStore&) = delete;

    // Calls the subscription at once with the current state, then on every change, until
    // the answered function is called.
    std::function<void()> subscribe(Subscription subscription) {
        const auto id = nextId_++;
        subscriptions_.push_back({id, std::make_shared<Subscription>(std::move(subscription))});
        const auto added = subscriptions_.back().call;
        (*added)(state_, dispatch_);
        return [this, id] {
            std::erase_if(subscriptions_, [id](const Entry& entry) { return entry.id == id; });
        };
    }

private:
    struct Entry {
        std::size_t id;
        std::shared_ptr<Subscription> call;
    };

    // A dispatch made while another runs (by a middleware, reducer or subscriber) waits
    // until that one has finished, so a dispatch always runs to completion on its own.
    void dispatch(Action action) {
        pending_.push_back(std::move(action));
        if (dispatching_) return;
        dispatching_ = true;
        try {
            while (!pending_.empty()) {
                auto next = std::move(pending_.front());
                pending_.pop_front();
                handle(std::move(next));
            }
        } catch (...) {
            pending_.clear();
            dispatching_ = false;
            throw;
        }
        dispatching_ = false;
    }

    void handle(Action action) {
        const auto old = state_;
        const auto resulting = runChain(0, old, std::move(action));
        auto next = old;
        for (const auto& reducer : reducers_) next = reducer(next, resulting);
        if (next == old || *next == *old) return;
        state_ = next;
        // A copy, so that a subscriber may unsubscribe (itself or another) while being notified.
        const auto subscribers = subscriptions_;
        for (const auto& entry : subscribers) (*entry.call)(state_, dispatch_);
    }

    Action runChain(std::size_t index, const StatePtr& state, Action action) {
        if (index >= middleware_.size()) return action;
        const Next next = [this, index](const StatePtr& s, Action a, const Dispatch&) {
            return runChain(index + 1, s, std::move(a));
        };
        return middleware_[index](state, std::move(action), dispatch_, next);
    }

    StatePtr state_;
    std::vector<Reducer> reducers_;
    std::vector<Middleware> middleware_;
    std::vector<Entry> subscriptions_;
    std::size_t nextId_ = 0;
    std::deque<Action> pending_;
    bool dispatching_ = false;
    const Dispatch dispatch_ = [this](Action action) { dispatch(std::move(action)); };
};

}  // namespace ovicraft::state
