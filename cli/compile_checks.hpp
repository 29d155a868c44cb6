#pragma once

#include <string>

#include "cli/cli_session.hpp"

namespace ovicraft::cli {

// Faults that the compile would meet only on its way, and report as a generic failure after
// a logged trace, told before it starts in one line naming the file and what to do.

// The base genome chosen by a path (not a built-in one) must read, parse and retarget to the
// state's slot and genus. Throws Exception "{path}: {reason}".
void checkBaseGenome(CliSession& session);

// An automatic glyph needs the slot's head sprite and its frame 9; without them the user is
// sent to --male-glyph / --female-glyph. `project` is the folder as the user gave it.
void checkHeadGlyph(CliSession& session, const std::string& project, bool male);

// Warns of each body-data fault of the slot (the game would draw the creature wrongly); with
// `strict` any of them fails the compile before it starts. Throws Exception.
void warnOfBodyData(CliSession& session, bool strict);

}  // namespace ovicraft::cli
