/*
 * Turns a colour into the ANSI escape sequence that starts it, and supplies the one that ends it;
 * RED gives ESC "[31m".
 */
#include "log/logger_color.hpp"

namespace ovicraft::log::ConsoleColors {

namespace {
const char* code(LoggerColor color) {
    switch (color) {
        case LoggerColor::BLACK: return "30";
        case LoggerColor::RED: return "31";
        case LoggerColor::GREEN: return "32";
        case LoggerColor::YELLOW: return "33";
        case LoggerColor::BLUE: return "34";
        case LoggerColor::MAGENTA: return "35";
        case LoggerColor::CYAN: return "36";
        // Takes entry 15 of the 256-colour palette, unlike the basic codes above.
        case LoggerColor::WHITE: return "38;5;15";
    }
    return "0";
}
}  // namespace

std::optional<std::string> prefix(std::optional<LoggerColor> color) {
    // No colour means no sequence at all, so callers can also leave out the reset.
    if (!color) {
        return std::nullopt;
    }
    return std::string("\x1b[") + code(*color) + "m";
}

std::string reset() { return "\x1b[0m"; }

}  // namespace ovicraft::log::ConsoleColors
