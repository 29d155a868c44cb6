/*
 * Formats each message as one line and writes it to a C stream. All operations end in write, which
 * strips the namespace, escapes control characters and, on a terminal only, adds colour and line
 * replacement.
 */
#include "log/default_logger_object.hpp"

#include <unistd.h>

#include "log/log_components.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::log {

// The terminal check runs once, so later redirection goes unnoticed. The stream is not owned or
// closed here and must stay open while the logger is in use.
DefaultLoggerObject::DefaultLoggerObject(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {}

void DefaultLoggerObject::log(bool replace, const std::string& message, std::optional<LoggerColor> color) {
    write(replace, message, color);
}

void DefaultLoggerObject::info(bool replace, const std::string& message, std::optional<LoggerColor> color) {
    write(replace, message, color);
}

void DefaultLoggerObject::warning(const std::string& message, std::optional<LoggerColor> color) {
    write(false, message, color);
}

void DefaultLoggerObject::error(const std::string& message, std::optional<LoggerColor> color) {
    write(false, message, color);
}

std::optional<std::string> DefaultLoggerObject::getColorPrefix(std::optional<LoggerColor> color) {
    return ConsoleColors::prefix(color);
}

void DefaultLoggerObject::logMemory() { write(false, "Cannot log memory", std::nullopt); }

void DefaultLoggerObject::write(bool replace, const std::string& message, std::optional<LoggerColor> color) {
    std::string line;
    if (replace && terminal_) {
        // Move up to the previous line and clear it, so this message takes its place.
        line += "\x1b[1A\x1b[2K\r";
    }
    const auto prefix = terminal_ ? getColorPrefix(color) : std::nullopt;
    // Colour codes go around the escaped text; added before escaping, they would be escaped as
    // well.
    if (prefix) line += *prefix;
    // Messages carry names from files; none of their bytes may steer the terminal.
    line += text::escapeControlsForTerminal(stripLogNamespace(message));
    if (prefix) line += ConsoleColors::reset();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream_);
    // Flushed per message, so a line is not left in the buffer if the process ends abruptly.
    std::fflush(stream_);
}

}  // namespace ovicraft::log
