#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ovicraft::cli {

// The value that follows the option at args[index]; moves index onto it. Throws UsageError
// when the option is the last argument.
const std::string& optionValue(std::span<const std::string> args, std::size_t& index);

// Stores an option's value, refusing a second one with UsageError.
void setOnce(std::optional<std::string>& slot, const std::string& option, const std::string& value);

// A --frame value: a whole number from 0 up. Throws UsageError for anything else.
std::int32_t parseFrameNumber(const std::string& text);

}  // namespace ovicraft::cli
