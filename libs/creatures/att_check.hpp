#pragma once

#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::creatures {

// Why the bytes are not an ATT body-data file, for a message after the file's name ("line 3,
// column 5: expected a digit, found 'x'"); nothing when parseAttFile reads them.
std::optional<std::string> attProblem(bytes::ByteSpan file);

}  // namespace ovicraft::creatures
