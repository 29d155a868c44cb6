/*
 * Tests the sinks themselves, without going through Log. The console sink writes to a temporary
 * file, which is read back and compared byte by byte, once as a plain stream and once as a
 * terminal. The builder's sink is checked for what it does when some callbacks are not supplied.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "log/callback_logger.hpp"
#include "log/default_logger_object.hpp"

namespace ovicraft::log {
namespace {

std::string captured(std::FILE* file) {
    // The stream was last written to, so it must be flushed and repositioned before it may be
    // read.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (const auto n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    return text;
}

TEST(ConsoleColors, EscapeCodes) {
    // BLACK to CYAN follow the enum order from 30 to 36, while WHITE uses an entry of the
    // 256-colour palette instead of continuing with 37.
    const std::pair<LoggerColor, std::string> cases[] = {
        {LoggerColor::BLACK, "\x1b[30m"},  {LoggerColor::RED, "\x1b[31m"},  {LoggerColor::GREEN, "\x1b[32m"},
        {LoggerColor::YELLOW, "\x1b[33m"}, {LoggerColor::BLUE, "\x1b[34m"}, {LoggerColor::MAGENTA, "\x1b[35m"},
        {LoggerColor::CYAN, "\x1b[36m"},   {LoggerColor::WHITE, "\x1b[38;5;15m"},
    };
    for (const auto& [color, code] : cases) EXPECT_EQ(ConsoleColors::prefix(color), code);
    EXPECT_EQ(ConsoleColors::prefix(std::nullopt), std::nullopt);
    EXPECT_EQ(ConsoleColors::reset(), "\x1b[0m");
}

TEST(DefaultLoggerObject, StripsNamespaceAndColoursOnlyOnATerminal) {
    std::FILE* plain = std::tmpfile();
    DefaultLoggerObject pipeSink(plain, false);
    // Off a terminal both the replace flag and the colour have no effect, so the output holds no
    // escapes.
    pipeSink.info(true, "%@STATUS%done", LoggerColor::GREEN);
    pipeSink.error("bad", LoggerColor::RED);
    pipeSink.logMemory();
    EXPECT_EQ(captured(plain), "done\nbad\nCannot log memory\n");
    EXPECT_EQ(pipeSink.prependLogType(), false);
    std::fclose(plain);

    std::FILE* tty = std::tmpfile();
    DefaultLoggerObject terminalSink(tty, true);
    terminalSink.info(false, "%progress%step", LoggerColor::GREEN);
    terminalSink.info(true, "next", std::nullopt);
    // The second message asks for replacement: the cursor goes up one line, that line is cleared,
    // and "next" takes the place of "step".
    EXPECT_EQ(captured(tty), "\x1b[32mstep\x1b[0m\n\x1b[1A\x1b[2K\rnext\n");
    std::fclose(tty);
}

TEST(LoggerBuilder, MissingFunctionsDoNothingAndColourFallsBackToAnsi) {
    std::vector<std::string> seen;
    // Only the warning callback is given, so one of the four messages is recorded.
    auto sink = LoggerBuilder().warning([&](const std::string& m, auto) { seen.push_back(m); }).build();
    sink->log(false, "dropped", std::nullopt);
    sink->info(false, "dropped", std::nullopt);
    sink->error("dropped", std::nullopt);
    sink->logMemory();
    sink->warning("kept", std::nullopt);
    EXPECT_EQ(seen, std::vector<std::string>{"kept"});
    EXPECT_EQ(sink->getColorPrefix(LoggerColor::CYAN), "\x1b[36m");
    EXPECT_EQ(sink->prependLogType(), std::nullopt);

    auto custom = LoggerBuilder().getColor([](auto) { return std::optional<std::string>("<c>"); }).build();
    EXPECT_EQ(custom->getColorPrefix(LoggerColor::RED), "<c>");
}

}  // namespace
}  // namespace ovicraft::log
