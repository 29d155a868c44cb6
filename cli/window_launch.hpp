#pragma once

#include <ostream>
#include <span>
#include <string>

namespace ovicraft::cli {

// Starts the window program of this installation in this process's place, with `args`, and
// tells it which version it must be. Returns only when it cannot, after one line on `err`,
// with the exit status (1): the window is not installed, or cannot be started.
int startWindow(std::span<const std::string> args, std::ostream& err);

}  // namespace ovicraft::cli
