#pragma once

#include <optional>
#include <string>

#include "bytes/bytes.hpp"

namespace ovicraft::creatures {

// Why the bytes are not an ATT body-data file, for a message; nothing when they are one.
// An ATT file is text: on each line, whole numbers in x and y pairs separated by spaces or
// tabs. Lines end in LF or CRLF, the last one may have no end. Blank lines may follow the
// last line of numbers (editors add them) but not come between lines of numbers: each line
// stands for one frame of the part's sprite, and a gap would shift the rest.
std::optional<std::string> attProblem(bytes::ByteSpan file);

}  // namespace ovicraft::creatures
