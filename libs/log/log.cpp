/*
 * Implements the process-wide logger on one shared LogState. Every logging call goes through emit,
 * which asks pass whether silence, level and mode let it through, then builds the text and hands
 * it to the sink. Settings and sink calls have separate locks, taken one after the other and never
 * nested by emit, so a slow sink does not block changes to the settings.
 */
#include "log/log.hpp"

#include <algorithm>
#include <mutex>

#include "log/default_logger_object.hpp"
#include "text/string_util.hpp"

namespace ovicraft::log {

namespace {

enum class Kind { LOG1, LOG2, WARN, ERROR };

struct KindInfo {
    LogLevel gate;
    const char* word;
};

KindInfo infoOf(Kind kind) {
    switch (kind) {
        case Kind::LOG1: return {LogLevel::LOG_1, "LOG1"};
        case Kind::LOG2: return {LogLevel::LOG_2, "LOG2"};
        case Kind::WARN: return {LogLevel::WARN, "WARN"};
        case Kind::ERROR: return {LogLevel::ERROR, "ERROR"};
    }
    return {LogLevel::ERROR, "ERROR"};
}

struct LogState {
    // Guards the fields below. It is not recursive, so code that holds it must use hasModeLocked
    // instead of Log::hasMode.
    std::mutex mutex;
    // Serialises calls into the sink; recursive so that a sink may itself log.
    std::recursive_mutex sinkMutex;
    std::shared_ptr<ILoggerObject> console = std::make_shared<DefaultLoggerObject>();
    // Members are initialised in declaration order, so console has to stay above sink.
    std::shared_ptr<ILoggerObject> sink = console;
    bool silent = false;
    LogLevel level = LogLevel::LOG_2;
    std::vector<std::string> modes;

    bool hasModeLocked(std::string_view mode) const {
        return std::find(modes.begin(), modes.end(), mode) != modes.end();
    }
};

LogState& state() {
    // Created on first use, and thread-safely, so logging also works from the initialisers of
    // other static objects.
    static LogState s;
    return s;
}

struct Gate {
    std::shared_ptr<ILoggerObject> sink;
    bool prependType = false;
};

std::optional<Gate> pass(Kind kind, std::optional<std::string_view> mode) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.silent) return std::nullopt;
    // A higher number is more verbose. At level WARN (2) a LOG1 message (4) is dropped, while WARN
    // (2) and ERROR (1) pass; ERROR passes at every level.
    if (levelNumber(s.level) < levelNumber(infoOf(kind).gate)) return std::nullopt;
    if (mode && !s.hasModeLocked(*mode)) return std::nullopt;
    // The sink's own setting wins, then the console's, then false. Both are queried with the mutex
    // held, so prependLogType must not call back into Log.
    const auto sinkSetting = s.sink->prependLogType();
    const bool prepend = sinkSetting.value_or(s.console->prependLogType().value_or(false));
    // The shared pointer in the result keeps the sink alive until the message is delivered, even
    // if another thread replaces it meanwhile. The special mode suppresses the type word for any
    // sink.
    return Gate{s.sink, prepend && !s.hasModeLocked(LOG_NO_PRINT_PREFIX)};
}

void emit(Kind kind, std::optional<std::string_view> mode, bool namespaced, const LogMessage& message,
          const LogOptions& options) {
    const auto gate = pass(kind, mode);
    if (!gate) return;

    std::string text;
    // With every part present the text reads "**WARN** Name::%mode%message".
    if (gate->prependType) text += std::string("**") + infoOf(kind).word + "** ";
    if (!text::isBlank(options.className)) {
        text += options.className;
        text += "::";
    }
    // Dereferencing mode relies on callers setting namespaced only together with a mode, as the
    // With functions do.
    if (namespaced) {
        text += '%';
        text += *mode;
        text += '%';
    }
    // A producer runs here, after the gates and with no lock held by this call, so it may use Log
    // itself.
    text += message.text();

    std::lock_guard sinkLock(state().sinkMutex);
    switch (kind) {
        case Kind::LOG1:
        // Both info kinds share one sink method; they differ only in gate level and type word.
        case Kind::LOG2: gate->sink->info(options.replace, text, options.color); break;
        case Kind::WARN: gate->sink->warning(text, options.color); break;
        case Kind::ERROR: gate->sink->error(text, options.color); break;
    }
}

}  // namespace

void Log::setMode(std::string_view mode, bool active) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto it = std::find(s.modes.begin(), s.modes.end(), mode);
    // A mode is stored at most once, so switching it off once is enough however often it was
    // switched on.
    if (active && it == s.modes.end()) s.modes.emplace_back(mode);
    if (!active && it != s.modes.end()) s.modes.erase(it);
}

bool Log::hasMode(std::string_view mode) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.hasModeLocked(mode);
}

std::vector<std::string> Log::modes() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.modes;
}

void Log::setSilent(bool silent) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.silent = silent;
}

bool Log::isSilent() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.silent;
}

void Log::setLogLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.level = level;
}

LogLevel Log::logLevel() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.level;
}

void Log::setLogger(std::shared_ptr<ILoggerObject> sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // A null sink selects the console, which keeps sink non-null for pass.
    s.sink = sink ? std::move(sink) : s.console;
}

void Log::useDefaultLogger() { setLogger(nullptr); }

std::shared_ptr<ILoggerObject> Log::logger() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.sink;
}

void Log::reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = s.console;
    s.silent = false;
    s.level = LogLevel::LOG_2;
    s.modes.clear();
}

void Log::i(const LogMessage& m, const LogOptions& o) { emit(Kind::LOG1, std::nullopt, false, m, o); }
void Log::i2(const LogMessage& m, const LogOptions& o) { emit(Kind::LOG2, std::nullopt, false, m, o); }
void Log::w(const LogMessage& m, const LogOptions& o) { emit(Kind::WARN, std::nullopt, false, m, o); }
void Log::e(const LogMessage& m, const LogOptions& o) { emit(Kind::ERROR, std::nullopt, false, m, o); }

void Log::iIf(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::LOG1, mode, false, m, o); }
void Log::i2If(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::LOG2, mode, false, m, o); }
void Log::wIf(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::WARN, mode, false, m, o); }
void Log::eIf(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::ERROR, mode, false, m, o); }
// Uses kind LOG1, so it has the same gate and type word as iIf.
void Log::tIf(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::LOG1, mode, false, m, o); }

void Log::iWith(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::LOG1, mode, true, m, o); }
void Log::i2With(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::LOG2, mode, true, m, o); }
void Log::wWith(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::WARN, mode, true, m, o); }
void Log::eWith(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::ERROR, mode, true, m, o); }
void Log::tWith(std::string_view mode, const LogMessage& m, const LogOptions& o) { emit(Kind::LOG1, mode, true, m, o); }

}  // namespace ovicraft::log
