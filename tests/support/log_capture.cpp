/*
 * Swaps the process-wide logger's sink for one that records entries, and swaps the old one back on
 * destruction. The sink's callbacks turn each line into a LogEntry and pass it to a shared
 * Recorder, whose mutex guards both the entries and the hook. Readers get copies, so they hold no
 * lock while they work on them.
 */
#include "support/log_capture.hpp"

#include <mutex>

#include "log/callback_logger.hpp"

namespace ovicraft::testing {

// Shared with the sink, which the logger may still hold for a moment after the capture goes.
struct LogCapture::Recorder {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
    std::function<void(const LogEntry&)> hook;

    void record(LogEntry entry) {
        // The hook is copied under the lock but called after its release, so it may itself call
        // entries() or onEntry() without deadlocking on the mutex.
        std::function<void(const LogEntry&)> call;
        {
            std::lock_guard lock(mutex);
            entries.push_back(entry);
            call = hook;
        }
        if (call) call(entry);
    }
};

LogCapture::LogCapture(std::initializer_list<std::string_view> modes)
    : recorder_(std::make_shared<Recorder>()),
      savedSink_(log::Log::logger()),
      savedLevel_(log::Log::logLevel()),
      savedModes_(log::Log::modes()),
      savedSilent_(log::Log::isSilent()) {
    // The initialiser list has already saved the old settings, so this reset loses nothing the
    // destructor needs.
    log::Log::reset();
    for (const auto mode : modes) log::Log::setMode(mode, true);
    const auto recorder = recorder_;
    log::Log::setLogger(log::LoggerBuilder()
                            .info([recorder](bool replace, const std::string& message, auto color) {
                                recorder->record({"info", message, replace, color});
                            })
                            .warning([recorder](const std::string& message, auto color) {
                                recorder->record({"warning", message, false, color});
                            })
                            .error([recorder](const std::string& message, auto color) {
                                recorder->record({"error", message, false, color});
                            })
                            .build());
}

LogCapture::~LogCapture() {
    // Must come first: the loop below only switches modes on, so one set during the capture would
    // otherwise stay.
    log::Log::reset();
    log::Log::setLogger(savedSink_);
    log::Log::setLogLevel(savedLevel_);
    for (const auto& mode : savedModes_) log::Log::setMode(mode, true);
    log::Log::setSilent(savedSilent_);
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(recorder_->mutex);
    return recorder_->entries;
}

std::vector<std::string> LogCapture::messages(std::string_view kind) const {
    std::vector<std::string> out;
    for (const auto& entry : entries()) {
        if (entry.kind == kind) out.push_back(entry.message);
    }
    return out;
}

void LogCapture::onEntry(std::function<void(const LogEntry&)> hook) {
    std::lock_guard lock(recorder_->mutex);
    recorder_->hook = std::move(hook);
}

}  // namespace ovicraft::testing
