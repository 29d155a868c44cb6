#pragma once

#include <stop_token>
#include <thread>

#include "cli/interrupt_watch.hpp"

namespace ovicraft::cli {

// A stop token that is asked to stop as soon as the watch notices Ctrl-C, for work that
// takes a token (a project scan) rather than asking the watch itself.
class InterruptStop {
public:
    explicit InterruptStop(const InterruptWatch& watch);
    ~InterruptStop();
    InterruptStop(const InterruptStop&) = delete;
    InterruptStop& operator=(const InterruptStop&) = delete;

    std::stop_token token() const { return source_.get_token(); }

private:
    std::stop_source source_;
    std::jthread poller_;
};

}  // namespace ovicraft::cli
