#pragma once

#include <string>
#include <string_view>

#include "pray_source/pray_source.hpp"

namespace ovicraft::pray_source {

// A PRAY source of the blocks, UTF-8, that parsePraySource reads back as the same blocks: the
// marker, then each block's statement (after its compression hint, when it has one) and its
// tags, one to a line. Warnings and positions are not written.
std::string writePraySource(const PraySource& source);

// The text as a quoted PRAY source string: a backslash and a quote escaped, line ends and
// tabs as \n, \r and \t, every other character as it is.
std::string quotedSourceString(std::string_view text);

}  // namespace ovicraft::pray_source
