#pragma once

#include <string>

namespace ovicraft::cli {

// Rethrows the project failure being handled as an Exception whose message starts with
// `prefix` (usually the file's path and ": "). Anything else (a cancellation, a standard-library
// failure) goes on unchanged, for the command line to report in words of its own.
[[noreturn]] void rethrowWithPrefix(const std::string& prefix);

}  // namespace ovicraft::cli
