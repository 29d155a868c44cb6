#pragma once

#include <optional>
#include <string>

namespace ovicraft::log {

enum class LoggerColor { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

namespace ConsoleColors {
// ANSI escape that starts the colour; no colour gives no prefix.
std::optional<std::string> prefix(std::optional<LoggerColor> color);
// ANSI escape that ends a coloured message.
std::string reset();
}  // namespace ConsoleColors

}  // namespace ovicraft::log
