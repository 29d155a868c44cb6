#pragma once

#include <csignal>

namespace ovicraft::cli {

// Notices Ctrl-C (SIGINT) while it lives, so that a command can stop its work cleanly
// instead of being killed mid-way. A second Ctrl-C ends the process as usual, after removing
// the temporary files of a write under way.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool interrupted() const;

private:
    struct sigaction previous_ {};
};

}  // namespace ovicraft::cli
