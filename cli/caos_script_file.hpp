#pragma once

#include <string>

namespace ovicraft::cli {

// A CAOS script named on the command line, read as readInputFile reads a file; a file larger
// than a script may be is refused before it is read.
std::string readCaosScript(const std::string& path);

}  // namespace ovicraft::cli
