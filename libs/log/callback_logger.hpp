/*
 * Adapts a set of plain functions to the ILoggerObject interface, so a sink can be made without
 * writing a class. LoggerBuilder collects the functions one by one in a Functions value, and build
 * hands a copy of it to a new CallbackLogger, which keeps it unchanged from then on.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "log/logger_object.hpp"

namespace ovicraft::log {

using InfoFunction = std::function<void(bool replace, const std::string&, std::optional<LoggerColor>)>;
using MessageFunction = std::function<void(const std::string&, std::optional<LoggerColor>)>;
using ColorFunction = std::function<std::optional<std::string>(std::optional<LoggerColor>)>;

// A sink made of separate functions; an operation without a function does nothing.
class CallbackLogger final : public ILoggerObject {
public:
    struct Functions {
        InfoFunction log;
        InfoFunction info;
        MessageFunction warning;
        MessageFunction error;
        std::function<void()> logMemory;
        ColorFunction getColor;
    };

    explicit CallbackLogger(Functions functions) : f_(std::move(functions)) {}

    void log(bool replace, const std::string& message, std::optional<LoggerColor> color) override;
    void info(bool replace, const std::string& message, std::optional<LoggerColor> color) override;
    void warning(const std::string& message, std::optional<LoggerColor> color) override;
    void error(const std::string& message, std::optional<LoggerColor> color) override;
    std::optional<std::string> getColorPrefix(std::optional<LoggerColor> color) override;
    void logMemory() override;
    // No opinion of its own: Log then falls back to the setting of its console sink.
    std::optional<bool> prependLogType() const override { return std::nullopt; }

private:
    Functions f_;
};

// Each setter replaces the function set before it and returns the builder for chaining; functions
// never set stay empty, which the logger accepts.
class LoggerBuilder {
public:
    LoggerBuilder& withLog(InfoFunction f) { f_.log = std::move(f); return *this; }
    LoggerBuilder& info(InfoFunction f) { f_.info = std::move(f); return *this; }
    LoggerBuilder& warning(MessageFunction f) { f_.warning = std::move(f); return *this; }
    LoggerBuilder& error(MessageFunction f) { f_.error = std::move(f); return *this; }
    LoggerBuilder& logMemory(std::function<void()> f) { f_.logMemory = std::move(f); return *this; }
    LoggerBuilder& getColor(ColorFunction f) { f_.getColor = std::move(f); return *this; }

    // Copies the functions, so the builder can be changed and used again without affecting loggers
    // already built.
    std::shared_ptr<CallbackLogger> build() const { return std::make_shared<CallbackLogger>(f_); }

private:
    CallbackLogger::Functions f_;
};

}  // namespace ovicraft::log
