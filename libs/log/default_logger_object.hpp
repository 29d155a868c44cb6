#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "log/logger_object.hpp"

namespace ovicraft::log {

// The console sink: writes every message to standard error (or the stream it is
// given), without its namespace prefix. Colours and line replacement are used only
// when the stream is a terminal.
class DefaultLoggerObject final : public ILoggerObject {
public:
    explicit DefaultLoggerObject(std::FILE* stream = stderr);
    DefaultLoggerObject(std::FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}

    void log(bool replace, const std::string& message, std::optional<LoggerColor> color) override;
    void info(bool replace, const std::string& message, std::optional<LoggerColor> color) override;
    void warning(const std::string& message, std::optional<LoggerColor> color) override;
    void error(const std::string& message, std::optional<LoggerColor> color) override;
    std::optional<std::string> getColorPrefix(std::optional<LoggerColor> color) override;
    void logMemory() override;
    std::optional<bool> prependLogType() const override { return false; }

private:
    void write(bool replace, const std::string& message, std::optional<LoggerColor> color);

    std::FILE* stream_;
    bool terminal_;
};

}  // namespace ovicraft::log
