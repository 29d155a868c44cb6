#include <gtest/gtest.h>

#include "cli/cli_log.hpp"
#include "log/callback_logger.hpp"
#include "log/log.hpp"

namespace ovicraft::cli {
namespace {

using log::Log;

// Puts back the logger's sink, level and modes as they were, also when the test fails.
class LogStateGuard {
public:
    LogStateGuard() : sink_(Log::logger()), level_(Log::logLevel()), modes_(Log::modes()) {}
    ~LogStateGuard() {
        for (const auto& mode : Log::modes()) Log::setMode(mode, false);
        for (const auto& mode : modes_) Log::setMode(mode, true);
        Log::setLogLevel(level_);
        Log::setLogger(sink_);
    }

private:
    std::shared_ptr<log::ILoggerObject> sink_;
    log::LogLevel level_;
    std::vector<std::string> modes_;
};

std::vector<std::string> linesLogged(bool verbose) {
    std::vector<std::string> lines;
    const auto keep = [&](const std::string& message) { lines.push_back(message); };
    Log::setLogger(log::LoggerBuilder()
                       .info([&](bool, const std::string& m, auto) { keep(m); })
                       .warning([&](const std::string& m, auto) { keep(m); })
                       .error([&](const std::string& m, auto) { keep(m); })
                       .build());
    configureCliLog(verbose);
    Log::i("info");
    Log::i2("detail");
    Log::w("warning");
    Log::wWith(log::LOG_STATUS, "status warning");
    Log::wIf(log::LOG_PROGRESS, "progress warning");
    Log::eIf(log::LOG_DEBUG, "debug error");
    Log::iIf(log::LOG_VERBOSE, "verbose info");
    Log::e("error");
    Log::eWith(log::LOG_CONSOLE, "console error");
    return lines;
}

TEST(CliLog, ShowsTheUsersWarningsAndErrorsByDefaultAndEverythingWhenVerbose) {
    LogStateGuard guard;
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
