#pragma once

namespace ovicraft::cli {

// Sets up the process-wide log for a command. By default standard error shows only the
// warnings and errors meant for the user: those logged plainly, for the status or as progress.
// Verbose shows the whole log, with every mode the window switches on at start.
void configureCliLog(bool verbose);

}  // namespace ovicraft::cli
