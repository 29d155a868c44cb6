#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::log {

struct LogComponents {
    std::optional<std::string> ns;
    std::string text;

    bool operator==(const LogComponents&) const = default;
};

// Splits "%NAME%text" into (NAME, text). Anything else, including a text with a
// line break, has no namespace and is returned whole.
LogComponents namespaceLogComponents(std::string_view statement);

// The statement without its namespace prefix.
std::string stripLogNamespace(std::string_view statement);

}  // namespace ovicraft::log
