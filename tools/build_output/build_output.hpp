#pragma once

#include <string>
#include <string_view>

namespace ovicraft::tools {

// Writes a file the build makes: beside the target first, then renamed over it, so that a
// failed run leaves no half-written output that a later build would take for up to date.
// Throws std::runtime_error("cannot write {path}").
void writeBuildOutput(const std::string& path, std::string_view content);

}  // namespace ovicraft::tools
