/*
 * Checks which log lines the command-line program lets through, by logging one line of each kind
 * under the default and the verbose configuration and comparing what a capture object received.
 * The configuration outlasts a call, so the order of the runs is part of the test.
 */
#include <gtest/gtest.h>

#include "cli/cli_log.hpp"
#include "log/log.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::cli {
namespace {

using log::Log;

// Every kind of line the program logs, with and without the modes that gate them.
void logEveryKind() {
    Log::i("info");
    Log::i2("detail");
    Log::w("warning");
    Log::wWith(log::LOG_STATUS, "status warning");
    Log::wIf(log::LOG_PROGRESS, "progress warning");
    Log::eIf(log::LOG_DEBUG, "debug error");
    Log::iIf(log::LOG_VERBOSE, "verbose info");
    Log::e("error");
    Log::eWith(log::LOG_CONSOLE, "console error");
}

TEST(CliLog, ShowsTheUsersWarningsAndErrorsByDefaultAndEverythingWhenVerbose) {
    ovicraft::testing::LogCapture log;
    const auto linesLogged = [&log](bool verbose) {
        // The capture keeps growing over the runs, so only entries from this position on belong to
        // this one.
        const auto before = log.entries().size();
        configureCliLog(verbose);
        logEveryKind();
        std::vector<std::string> lines;
        const auto entries = log.entries();
        for (auto k = before; k < entries.size(); ++k) lines.push_back(entries[k].message);
        return lines;
    };
    // The line "console error" is missing from this list and from the verbose one.
    EXPECT_EQ(linesLogged(false),
              (std::vector<std::string>{"warning", "%@STATUS%status warning", "progress warning", "error"}));
    EXPECT_EQ(linesLogged(true),
              (std::vector<std::string>{"info", "detail", "warning", "%@STATUS%status warning", "progress warning",
                                        "debug error", "verbose info", "error"}));
    // Back to the default: the verbose modes go again.
    EXPECT_EQ(linesLogged(false).size(), 4u);
}

}  // namespace
}  // namespace ovicraft::cli
