#pragma once

#include <chrono>
#include <functional>
#include <future>

#include "errors/exception.hpp"

namespace ovicraft::desktop {

// Waits, on a worker thread, for an answer the UI loop will give (a dialog's), looking every
// tenth of a second whether to give up: once `stopped` says so, raises CancelledException.
template <class T>
T waitForLoopAnswer(std::future<T>& answer, const std::function<bool()>& stopped) {
    using namespace std::chrono_literals;
    while (answer.wait_for(100ms) != std::future_status::ready) {
        if (stopped()) throw CancelledException();
    }
    return answer.get();
}

}  // namespace ovicraft::desktop
