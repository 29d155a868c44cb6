#pragma once

#include <string>
#include <string_view>

namespace ovicraft::cli_docs {

// Text as roff prints it literally: backslashes and hyphens escaped (a hyphen becomes \-,
// which man renders as the "-" one types), double quotes that survive inside a quoted macro
// argument, and a zero-width \& before a "." or "'" that would start a line (roff would take
// the line for a request).
std::string roffText(std::string_view text);

}  // namespace ovicraft::cli_docs
