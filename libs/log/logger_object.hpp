#pragma once

#include <optional>
#include <string>

#include "log/logger_color.hpp"

namespace ovicraft::log {

// A sink: where Log hands every formatted message that passed its gates.
class ILoggerObject {
public:
    virtual ~ILoggerObject() = default;

    virtual void log(bool replace, const std::string& message, std::optional<LoggerColor> color) = 0;
    virtual void info(bool replace, const std::string& message, std::optional<LoggerColor> color) = 0;
    virtual void warning(const std::string& message, std::optional<LoggerColor> color) = 0;
    virtual void error(const std::string& message, std::optional<LoggerColor> color) = 0;
    virtual std::optional<std::string> getColorPrefix(std::optional<LoggerColor> color) = 0;
    virtual void logMemory() = 0;
    // Whether the formatter puts the kind word in front; unset defers to the console sink.
    virtual std::optional<bool> prependLogType() const = 0;
};

}  // namespace ovicraft::log
