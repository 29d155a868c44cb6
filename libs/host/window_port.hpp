#pragma once

#include <optional>
#include <string>

namespace ovicraft::host {

struct MessageOptions {
    std::optional<std::string> title;
    std::optional<std::string> type;  // e.g. "error"
};

// What the core asks of the window it runs in: a message the user must see, and the title.
// Without a window a message cannot be shown and is refused (HostRejection).
class WindowPort {
public:
    virtual ~WindowPort() = default;
    virtual void message(const std::string& text, const MessageOptions& options) = 0;
    virtual void setTitle(const std::string& title) = 0;
};

}  // namespace ovicraft::host
