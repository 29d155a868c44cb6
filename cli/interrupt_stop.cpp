#include "cli/interrupt_stop.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ovicraft::cli {

namespace {

// Short enough that a stopped scan ends at once to the eye.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(20);

}  // namespace

InterruptStop::InterruptStop(const InterruptWatch& watch)
    : poller_([this, &watch](const std::stop_token& own) {
          std::mutex mutex;
          std::condition_variable_any wake;
          std::unique_lock lock(mutex);
          // The watch's flag is set from a signal handler, which cannot wake anyone: look often.
          while (!own.stop_requested()) {
              if (watch.interrupted()) {
                  source_.request_stop();
                  return;
              }
              wake.wait_for(lock, own, POLL_INTERVAL, [] { return false; });
          }
      }) {}

InterruptStop::~InterruptStop() {
    poller_.request_stop();
    poller_.join();
}

}  // namespace ovicraft::cli
