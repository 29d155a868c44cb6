#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovicraft::caos {

// Blocks nested deeper than this are indented as this deep, so that a script of openers alone
// cannot make an output many times its size.
inline constexpr std::size_t MAX_INDENT_LEVEL = 32;

// The script re-indented by its blocks (4 spaces a level; scrp, rscr, iscr and endm at column 1
// and their bodies one level in; elif and else at their doif's level), with trailing white space
// trimmed, each run of spaces and tabs between two tokens made one space, at most one blank
// line in a row, and its line ends and line structure kept. Tokens are written as they are, and
// a "*#" line (a CAOS2PRAY directive) as it was; a "*#" comment that was not in column 1 is
// never moved there. Formatting the result again gives the same text.
// Throws CaosException when the script does not lex, its message listing every lexical fault
// as "NAME:LINE:COLUMN: message" lines (and when the script or the result is too large).
std::string formatCaos(std::string_view text, std::string_view name);

}  // namespace ovicraft::caos
