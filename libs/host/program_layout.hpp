#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovicraft::host {

// Ovicraft is two programs installed under one prefix (the build tree has the same layout):
// the command line, which every command runs in, and the window, kept in the package's own
// folder because only the command line starts it.
inline constexpr std::string_view COMMAND_LINE_PROGRAM = "bin/ovicraft";
inline constexpr std::string_view WINDOW_PROGRAM = "lib/ovicraft/ovicraft-window";

// Set by the command line when it starts the window: the version the window must be.
inline constexpr const char* EXPECTED_WINDOW_VERSION_VARIABLE = "OVICRAFT_EXPECTED_WINDOW_VERSION";

// This process's program file, links resolved (from /proc/self/exe); empty when it cannot
// be read.
std::string runningProgramPath();

// The prefix that a program of the installation lies below ("/usr" for "/usr/bin/ovicraft"
// and for "/usr/lib/ovicraft/ovicraft-window"); none for a file that is neither program.
std::optional<std::string> installPrefixOf(std::string_view programPath);

// The program at `relative` (one of the two above) under `prefix`.
std::string programUnder(std::string_view prefix, std::string_view relative);

}  // namespace ovicraft::host
