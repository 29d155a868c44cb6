/*
 * Keeps one status row redrawn in place on a terminal while log messages still come out whole. The
 * constructor swaps the log's sink for a wrapper around the previous one, and the destructor puts
 * that one back, so two of these must end in reverse order of their making. One mutex guards the
 * text and the stream for show, clear and the wrapper.
 */
#include "cli/progress_line.hpp"

#include <unistd.h>

#include "log/log.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::cli {

namespace {

// The carriage return goes to the row's start and ESC [2K erases the whole row, so a shorter text
// leaves no tail of a longer one.
constexpr std::string_view CLEAR_LINE = "\r\x1b[2K";

}  // namespace

// Wraps the log's sink so that a log line never lands in the middle of the progress line.
class ProgressLine::Sink final : public log::ILoggerObject {
public:
    Sink(ProgressLine& line, std::shared_ptr<log::ILoggerObject> inner) : line_(line), inner_(std::move(inner)) {}

    void log(bool replace, const std::string& message, std::optional<log::LoggerColor> color) override {
        around([&] { inner_->log(replace, message, color); });
    }
    void info(bool replace, const std::string& message, std::optional<log::LoggerColor> color) override {
        around([&] { inner_->info(replace, message, color); });
    }
    void warning(const std::string& message, std::optional<log::LoggerColor> color) override {
        around([&] { inner_->warning(message, color); });
    }
    void error(const std::string& message, std::optional<log::LoggerColor> color) override {
        around([&] { inner_->error(message, color); });
    }
    std::optional<std::string> getColorPrefix(std::optional<log::LoggerColor> color) override {
        return inner_->getColorPrefix(color);
    }
    void logMemory() override {
        around([&] { inner_->logMemory(); });
    }
    std::optional<bool> prependLogType() const override { return inner_->prependLogType(); }

private:
    template <class F>
    void around(const F& write) {
        // Held across the inner write, so no other thread draws between erasing and redrawing. The
        // mutex is not recursive: an inner sink that called show or clear would deadlock.
        std::lock_guard lock(line_.mutex_);
        line_.draw("");
        write();
        line_.draw(line_.text_);
    }

    ProgressLine& line_;
    std::shared_ptr<log::ILoggerObject> inner_;
};

ProgressLine::ProgressLine(std::FILE* stream) : stream_(stream), active_(::isatty(::fileno(stream)) == 1) {
    if (!active_) return;
    previousSink_ = log::Log::logger();
    log::Log::setLogger(std::make_shared<Sink>(*this, previousSink_));
}

ProgressLine::~ProgressLine() {
    if (!active_) return;
    clear();
    log::Log::setLogger(previousSink_);
}

void ProgressLine::show(const std::string& text) {
    if (!active_) return;
    std::lock_guard lock(mutex_);
    // Stored escaped, so the redraw after a log message writes the same text.
    text_ = text::escapeControlsForTerminal(text);
    draw(text_);
}

void ProgressLine::clear() {
    if (!active_) return;
    std::lock_guard lock(mutex_);
    text_.clear();
    draw("");
}

// Takes no lock itself; its callers hold mutex_.
void ProgressLine::draw(const std::string& text) {
    std::string line(CLEAR_LINE);
    line += text;
    std::fwrite(line.data(), 1, line.size(), stream_);
    // No newline ends the row, so it is flushed by hand.
    std::fflush(stream_);
}

}  // namespace ovicraft::cli
