#pragma once

#include <string>
#include <vector>

#include "cli/cli_session.hpp"

namespace ovicraft::cli {

// The names an egg of the open project would carry that the game cannot install, as
// `compile` makes the egg without options (named after the folder, the built-in "cfe"
// genome, the slot's head glyphs, automatic file names): one message each, as compile gives
// them. Without a slot, the project's sprites alone. Dispatches those choices into the session.
std::vector<std::string> defaultEggNameProblems(CliSession& session, const std::string& folder);

}  // namespace ovicraft::cli
