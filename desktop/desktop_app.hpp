#pragma once

#include "desktop/desktop_options.hpp"

namespace ovicraft::desktop {

// Opens the window and runs it until it is closed or the page ends the program; answers the
// exit code. Without a display the window cannot open: that is reported and answers 1.
int runDesktop(const DesktopOptions& options, const char* programName);

}  // namespace ovicraft::desktop
