#pragma once

#include <ostream>
#include <span>
#include <string>

namespace ovicraft::cli {

// Runs the command line (arguments without the program name) and answers the exit status.
int runCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace ovicraft::cli
