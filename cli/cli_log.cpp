/*
 * Sets log modes and level together: progress and status are on either way, while the verbose and
 * debug modes follow the flag.
 */
#include "cli/cli_log.hpp"

#include "log/log.hpp"

namespace ovicraft::cli {

void configureCliLog(bool verbose) {
    using log::Log;
    for (const auto mode : {log::LOG_PROGRESS, log::LOG_STATUS}) Log::setMode(mode, true);
    for (const auto mode : {log::LOG_VERBOSE, log::LOG_DEBUG}) Log::setMode(mode, verbose);
    Log::setLogLevel(verbose ? log::LogLevel::LOG_2 : log::LogLevel::WARN);
}

}  // namespace ovicraft::cli
