/*
 * Small helpers for code that walks an argument list itself: step to an option's value, store it
 * once, and read a frame number, with UsageError for bad input.
 */
#include "cli/command_options.hpp"

#include <charconv>

#include "cli/cli_command.hpp"

namespace ovicraft::cli {

// The reference points into the caller's arguments, which must outlive it.
const std::string& optionValue(std::span<const std::string> args, std::size_t& index) {
    if (index + 1 >= args.size()) throw UsageError("option '" + args[index] + "' needs a value");
    return args[++index];
}

void setOnce(std::optional<std::string>& slot, const std::string& option, const std::string& value) {
    if (slot) throw UsageError("option '" + option + "' given more than once");
    slot = value;
}

std::int32_t parseFrameNumber(const std::string& text) {
    std::int32_t frame = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, frame);
    // Trailing characters, overflow and negative numbers are refused alike.
    if (text.empty() || error != std::errc() || stop != end || frame < 0) {
        throw UsageError("--frame needs a frame number from 0 up, not '" + text + "'");
    }
    return frame;
}

}  // namespace ovicraft::cli
