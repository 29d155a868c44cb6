#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log.hpp"

namespace ovicraft::testing {

struct LogEntry {
    std::string kind;  // "info", "warning" or "error"
    std::string message;
    bool replace = false;
    std::optional<log::LoggerColor> color;
    bool operator==(const LogEntry&) const = default;
};

// Records what the process-wide logger sends to its sink while it lives. It starts from the
// logger's start-up settings plus the given modes, and puts back the sink, level, modes and
// silence it found when it goes, also when the test fails. Lines may come from any thread.
class LogCapture {
public:
    explicit LogCapture(std::initializer_list<std::string_view> modes = {});
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    // The messages of one kind, in order.
    std::vector<std::string> messages(std::string_view kind) const;
    // Called with each entry as it is recorded, on the logging thread (e.g. to stop work
    // when a given line appears).
    void onEntry(std::function<void(const LogEntry&)> hook);

private:
    struct Recorder;
    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<log::ILoggerObject> savedSink_;
    log::LogLevel savedLevel_;
    std::vector<std::string> savedModes_;
    bool savedSilent_;
};

}  // namespace ovicraft::testing
