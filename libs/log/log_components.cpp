/*
 * Separates an optional leading "%NAME%" from a log statement. "%net%down" gives "net" and "down";
 * a statement that does not fit the pattern comes back whole.
 */
#include "log/log_components.hpp"

namespace ovicraft::log {

namespace {
bool containsLineBreak(std::string_view text) {
    // LF, CR and the Unicode line and paragraph separators (UTF-8 encoded).
    return text.find_first_of("\r\n") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos ||
           text.find("\xE2\x80\xA9") != std::string_view::npos;
}
}  // namespace

LogComponents namespaceLogComponents(std::string_view statement) {
    LogComponents whole{std::nullopt, std::string(statement)};
    // Three characters is the shortest prefix: "%a%" yields the name "a" and an empty text.
    if (statement.size() < 3 || statement.front() != '%') {
        return whole;
    }
    const auto close = statement.find('%', 1);
    // An empty name, as in "%%x", does not count as a namespace.
    if (close == std::string_view::npos || close == 1) {
        return whole;
    }
    const auto rest = statement.substr(close + 1);
    if (containsLineBreak(rest)) {
        return whole;
    }
    return LogComponents{std::string(statement.substr(1, close - 1)), std::string(rest)};
}

std::string stripLogNamespace(std::string_view statement) {
    return namespaceLogComponents(statement).text;
}

}  // namespace ovicraft::log
