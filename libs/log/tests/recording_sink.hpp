/*
 * Test helper that turns sink calls into comparable entries. Its callbacks append to a member of
 * the object that installed them, so that object must outlive its installation.
 */
#pragma once

#include <string>
#include <vector>

#include "log/callback_logger.hpp"
#include "log/log.hpp"

namespace ovicraft::log::testing {

struct Entry {
    std::string op;
    std::string message;
    // Stays false for warnings and errors, whose sink operations take no replace flag.
    bool replace = false;
    std::optional<LoggerColor> color;
    bool operator==(const Entry&) const = default;
};

// Installs a sink that records every call, and restores the logger afterwards.
class RecordingSink {
public:
    RecordingSink() {
        Log::reset();
        Log::setLogger(LoggerBuilder()
                           .info([this](bool r, const std::string& m, auto c) { entries.push_back({"info", m, r, c}); })
                           .warning([this](const std::string& m, auto c) { entries.push_back({"warning", m, false, c}); })
                           .error([this](const std::string& m, auto c) { entries.push_back({"error", m, false, c}); })
                           .build());
    }
    // Runs before the entries member is destroyed, so the callbacks are detached while their
    // target still exists.
    ~RecordingSink() { Log::reset(); }

    std::vector<Entry> entries;
};

}  // namespace ovicraft::log::testing
