#pragma once

#include <exception>
#include <string>

namespace ovicraft::glyphs {

// Stands where a stack trace follows a logged failure: one "Caused by: {type}: {message}"
// line per cause in the failure's chain, empty when it has none.
std::string causeTrace(const std::exception& failure);

}  // namespace ovicraft::glyphs
