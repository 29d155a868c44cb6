#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "log/log_level.hpp"
#include "log/logger_color.hpp"
#include "log/logger_object.hpp"

namespace ovicraft::log {

inline constexpr std::string_view LOG_DEBUG = "DEBUG";
inline constexpr std::string_view LOG_VERBOSE = "verbose";
inline constexpr std::string_view LOG_PROGRESS = "progress";
inline constexpr std::string_view LOG_STATUS = "@STATUS";
inline constexpr std::string_view LOG_CONSOLE = "@CONSOLE";
inline constexpr std::string_view LOG_NO_PRINT_PREFIX = "log.LOG_NO_PRINT_PREFIX";

// A message given as text or as a producer. A producer is called at most once, and
// only when the call passed its gates. Valid for the duration of the logging call.
class LogMessage {
public:
    LogMessage(const char* text) : text_(text) {}
    LogMessage(std::string_view text) : text_(text) {}
    LogMessage(const std::string& text) : text_(text) {}

    template <class F>
        requires(std::invocable<const F&> &&
                 std::convertible_to<std::invoke_result_t<const F&>, std::string> &&
                 !std::convertible_to<const F&, std::string_view>)
    LogMessage(const F& producer)
        : producer_(&producer), call_([](const void* p) -> std::string { return (*static_cast<const F*>(p))(); }) {}

    std::string text() const { return call_ ? call_(producer_) : std::string(text_); }

private:
    std::string_view text_;
    const void* producer_ = nullptr;
    std::string (*call_)(const void*) = nullptr;
};

struct LogOptions {
    std::string_view className;  // a blank name adds no tag
    bool replace = false;        // info kinds only: ask the sink to overwrite the previous line
    std::optional<LoggerColor> color;
};

// The process-wide logger. Every call is safe from any thread; calls into the sink are
// serialised, so a sink need not lock for itself.
class Log {
public:
    static void setMode(std::string_view mode, bool active);
    static bool hasMode(std::string_view mode);
    static std::vector<std::string> modes();
    static void setSilent(bool silent);
    static bool isSilent();
    static void setLogLevel(LogLevel level);
    static LogLevel logLevel();
    static void setLogger(std::shared_ptr<ILoggerObject> sink);
    static void useDefaultLogger();
    static std::shared_ptr<ILoggerObject> logger();
    // Back to the state at process start (console sink, level LOG_2, no modes, not silent).
    static void reset();

    static void i(const LogMessage& message, const LogOptions& options = {});
    static void i2(const LogMessage& message, const LogOptions& options = {});
    static void w(const LogMessage& message, const LogOptions& options = {});
    static void e(const LogMessage& message, const LogOptions& options = {});

    // Emit only when the mode is enabled; the text goes out unchanged.
    static void iIf(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void i2If(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void wIf(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void eIf(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void tIf(std::string_view mode, const LogMessage& message, const LogOptions& options = {});

    // Emit only when the mode is enabled, with "%mode%" in front of the text.
    static void iWith(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void i2With(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void wWith(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void eWith(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
    static void tWith(std::string_view mode, const LogMessage& message, const LogOptions& options = {});
};

}  // namespace ovicraft::log
