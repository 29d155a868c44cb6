#pragma once

#include "desktop/desktop_options.hpp"

namespace ovicraft::desktop {

// Opens the window and runs it until it is closed or the page ends the program; answers the
// exit code. Without a display the window cannot open: that is reported and answers 1. After
// an update was installed and the user chose to restart, the new program replaces this one
// with the same arguments (`argv`, as main received it).
int runDesktop(const DesktopOptions& options, char** argv);

}  // namespace ovicraft::desktop
