/*
 * Forwards each logger operation to its stored function and skips the call when that function is
 * empty, because invoking an empty std::function throws.
 */
#include "log/callback_logger.hpp"

namespace ovicraft::log {

void CallbackLogger::log(bool replace, const std::string& message, std::optional<LoggerColor> color) {
    if (f_.log) f_.log(replace, message, color);
}

void CallbackLogger::info(bool replace, const std::string& message, std::optional<LoggerColor> color) {
    if (f_.info) f_.info(replace, message, color);
}

void CallbackLogger::warning(const std::string& message, std::optional<LoggerColor> color) {
    if (f_.warning) f_.warning(message, color);
}

void CallbackLogger::error(const std::string& message, std::optional<LoggerColor> color) {
    if (f_.error) f_.error(message, color);
}

std::optional<std::string> CallbackLogger::getColorPrefix(std::optional<LoggerColor> color) {
    // A function that is set decides alone, even when it returns nullopt; the console prefix
    // serves only when none is set.
    return f_.getColor ? f_.getColor(color) : ConsoleColors::prefix(color);
}

void CallbackLogger::logMemory() {
    if (f_.logMemory) f_.logMemory();
}

}  // namespace ovicraft::log
