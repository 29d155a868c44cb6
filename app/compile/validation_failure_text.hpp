#pragma once

#include <string>

#include "pray/pray_exception.hpp"

namespace ovicraft::compile {

// What a user reads when the PRAY data failed its last check: the first error in plain
// words, naming the file it is about, and how many more there are. The formatted list,
// with the validator's own names for its errors, is for the log's debug output.
std::string validationFailureText(const pray::PrayParseValidationFailException& failure);

}  // namespace ovicraft::compile
