/*
 * Decides from the arguments whether the window is wanted; windowRequestOf wraps that decision so
 * that misuse comes back as text instead of an exception.
 */
#include "desktop/desktop_options.hpp"

#include "errors/exception.hpp"

namespace ovicraft::desktop {

std::optional<DesktopOptions> desktopOptions(std::span<const std::string> args) {
    if (args.empty()) return DesktopOptions{};
    if (args.front() != "--automation") return std::nullopt;
    DesktopOptions options{.automation = true};
    for (std::size_t k = 1; k < args.size(); ++k) {
        // The option needs a word after it. A second --dialog-answers fails this test and is
        // refused like an unknown argument.
        if (args[k] == "--dialog-answers" && k + 1 < args.size() && !options.dialogAnswers) {
            options.dialogAnswers = args[++k];
        } else {
            throw Exception("usage: ovicraft --automation [--dialog-answers FILE]");
        }
    }
    return options;
}

WindowRequest windowRequestOf(std::span<const std::string> args) {
    try {
        return {desktopOptions(args), {}};
    } catch (const Exception& misuse) {
        return {std::nullopt, misuse.what()};
    }
}

}  // namespace ovicraft::desktop
