#pragma once

#include <string>
#include <string_view>

namespace ovicraft::text {

// Text from a file or the user made safe to print on a terminal, so that it can neither
// move the cursor, retitle the window nor hide what follows:
//   backslash and double quote      -> \\ and \"
//   newline, carriage return, tab   -> \n, \r, \t
//   other bytes below 0x20, and DEL -> \xHH (NUL is \x00, ESC is \x1b)
//   C1 control characters U+0080..U+009F (valid UTF-8) -> \u0080..\u009f
//   bytes that are not part of valid UTF-8 (stray, overlong, surrogate, beyond U+10FFFF) -> \xHH
// Every other valid UTF-8 character is kept as it is.
std::string escapeForTerminal(std::string_view text);

// For a message that may already hold escaped or quoted names (a failure's text): only what a
// terminal would act on is escaped, as above; backslashes, quotes, line breaks and tabs stay.
std::string escapeControlsForTerminal(std::string_view text);

// For a file name or path that a reader may want to copy: escaped as escapeForTerminal, line
// breaks and tabs included, but backslashes and double quotes are kept as they are.
std::string escapeNameForTerminal(std::string_view text);

// The escaped text in double quotes.
std::string quotedForTerminal(std::string_view text);

}  // namespace ovicraft::text
