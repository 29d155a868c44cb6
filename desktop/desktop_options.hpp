#pragma once

#include <optional>
#include <span>
#include <string>

namespace ovicraft::desktop {

// How the window was asked for: `ovicraft`, or the test interface
// `ovicraft --automation [--dialog-answers FILE]`.
struct DesktopOptions {
    bool automation = false;
    std::optional<std::string> dialogAnswers;
};

// The options when the arguments ask for the window, none when they are a command line's.
// Throws Exception (a usage error) for a malformed test interface.
std::optional<DesktopOptions> desktopOptions(std::span<const std::string> args);

// What a program's arguments ask for: the window with its options, a command (no window), or
// nothing at all when they misuse the test interface (`usageError` then says how).
struct WindowRequest {
    std::optional<DesktopOptions> window;
    std::string usageError;
};
WindowRequest windowRequestOf(std::span<const std::string> args);

}  // namespace ovicraft::desktop
