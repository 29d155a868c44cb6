#pragma once

#include <exception>
#include <string>

namespace ovicraft {

// The failure's class name without namespaces, e.g. "FileNotFoundException".
std::string exceptionTypeName(const std::exception& failure);

// "{type name}" followed, when the failure has a non-blank message, by ": {message}".
std::string describeFailure(const std::exception& failure);

// Stands where a stack trace follows a logged failure: one "Caused by: {describeFailure}"
// line per cause in the failure's chain, empty when it has none.
std::string causeTrace(const std::exception& failure);

// The message of the deepest of the program's own failures in the chain that begins with
// `failure`: what went wrong at the bottom, in the program's words. Empty when `failure` is not
// one of the program's own (a standard-library failure's text is not for users).
std::string rootCauseMessage(const std::exception& failure);

}  // namespace ovicraft
