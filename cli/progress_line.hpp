#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "log/logger_object.hpp"

namespace ovicraft::cli {

// One line on a terminal's standard error that shows how far a long command has come and
// is rewritten in place. Off (it shows nothing) when standard error is not a terminal. Log
// lines printed meanwhile go above it: while it is installed, the log's sink clears the line
// before each message and draws it again after.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* stream = stderr);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool active() const { return active_; }
    // Safe from any thread.
    void show(const std::string& text);
    void clear();

private:
    class Sink;
    void draw(const std::string& text);

    std::FILE* stream_;
    bool active_;
    std::mutex mutex_;
    std::string text_;
    std::shared_ptr<log::ILoggerObject> previousSink_;
};

}  // namespace ovicraft::cli
