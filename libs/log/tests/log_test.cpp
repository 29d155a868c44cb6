/*
 * Drives the static Log calls and compares what arrives at an installed sink: which operation was
 * used, the final message text, the replace flag and the colour. A call has to pass the silent
 * flag, the level and, for the If and With forms, a mode before it is delivered. Settings persist
 * between calls, so the order of setters and log calls inside a test matters. All tests but the
 * kind prefix one collect through a LogCapture.
 */
#include <gtest/gtest.h>

#include <thread>

#include "log/log.hpp"
#include "support/log_capture.hpp"

namespace ovicraft::log {
namespace {

using ovicraft::testing::LogCapture;
using Entry = ovicraft::testing::LogEntry;

TEST(Log, KindsReachTheirSinkOperations) {
    LogCapture sink;
    Log::i("one");
    // The replace flag is not set by i2 itself: it comes from the options, and the first entry
    // shows false when no options are given.
    Log::i2("two", {.replace = true});
    Log::w("three", {.color = LoggerColor::YELLOW});
    Log::e("four");
    const std::vector<Entry> expected = {
        {"info", "one", false, std::nullopt},
        {"info", "two", true, std::nullopt},
        {"warning", "three", false, LoggerColor::YELLOW},
        {"error", "four", false, std::nullopt},
    };
    EXPECT_EQ(sink.entries(), expected);
}

TEST(Log, LevelGatesFollowLevelNumbers) {
    struct Case {
        LogLevel level;
        std::vector<std::string> passed;
    };
    // LOG_1 passes i but holds back i2. INFO, TRACE and WARN give the same result here, with w and
    // e passing, and ERROR leaves only e.
    const Case cases[] = {
        {LogLevel::LOG_2, {"i", "i2", "w", "e"}},
        {LogLevel::LOG_1, {"i", "w", "e"}},
        {LogLevel::INFO, {"w", "e"}},
        {LogLevel::TRACE, {"w", "e"}},
        {LogLevel::WARN, {"w", "e"}},
        {LogLevel::ERROR, {"e"}},
    };
    for (const auto& c : cases) {
        LogCapture sink;
        // The level is set after the capture is created and before the first message, so each row
        // is judged by its own level alone.
        Log::setLogLevel(c.level);
        Log::i("i");
        Log::i2("i2");
        Log::w("w");
        Log::e("e");
        std::vector<std::string> passed;
        for (const auto& entry : sink.entries()) passed.push_back(entry.message);
        EXPECT_EQ(passed, c.passed) << levelNumber(c.level);
    }
}

TEST(Log, ProducerRunsOnlyAfterGatesPass) {
    LogCapture sink;
    int calls = 0;
    // The counter reveals whether the message was built at all, which an empty sink could not
    // show.
    const auto producer = [&] {
        ++calls;
        return std::string("made");
    };
    // Each gate is tested alone: silence is lifted before the level is raised, and the level is
    // lowered again before the mode is tried. That way each refused call has a single cause.
    Log::setSilent(true);
    Log::i(producer);
    Log::setSilent(false);
    Log::setLogLevel(LogLevel::ERROR);
    Log::w(producer);
    Log::setLogLevel(LogLevel::LOG_2);
    Log::iIf(LOG_DEBUG, producer);
    EXPECT_EQ(calls, 0);

    // With the mode on, the same producer runs exactly once, and its result gets the namespace
    // added afterwards: "made" becomes "%DEBUG%made".
    Log::setMode(LOG_DEBUG, true);
    Log::iWith(LOG_DEBUG, producer);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(sink.entries().size(), 1u);
    EXPECT_EQ(sink.entries()[0].message, "%DEBUG%made");
}

TEST(Log, ModesAreAnOrderedSetWithExactNames) {
    LogCapture sink;
    Log::setMode(LOG_DEBUG, true);
    // Enabling a mode twice must leave one entry, and disabling one that was not on must change
    // nothing. The list keeps the order of enabling.
    Log::setMode(LOG_DEBUG, true);
    Log::setMode(LOG_STATUS, true);
    Log::setMode(LOG_VERBOSE, false);
    EXPECT_EQ(Log::modes(), (std::vector<std::string>{"DEBUG", "@STATUS"}));
    EXPECT_FALSE(Log::hasMode("debug"));
    // Mode names are compared by case, so "debug" does not open the gate that "DEBUG" opened and
    // only the second message arrives.
    Log::iIf("debug", "lower case");
    Log::iIf(LOG_DEBUG, "exact");
    ASSERT_EQ(sink.entries().size(), 1u);
    EXPECT_EQ(sink.entries()[0].message, "exact");
    Log::setMode(LOG_DEBUG, false);
    EXPECT_EQ(Log::modes(), (std::vector<std::string>{"@STATUS"}));
}

// Both forms are gated by the mode, but only With writes its name into the text. The t calls
// arrive through the sink's info operation, as the expected entries show.
TEST(Log, WithCallsPrefixTheNamespaceAndIfCallsDoNot) {
    LogCapture sink;
    for (auto mode : {LOG_STATUS, LOG_PROGRESS}) Log::setMode(mode, true);
    Log::iWith(LOG_STATUS, "Writing to file...");
    Log::i2With(LOG_PROGRESS, "step");
    Log::wWith(LOG_STATUS, "careful");
    Log::eWith(LOG_STATUS, "broken");
    Log::tWith(LOG_STATUS, "traced");
    Log::tIf(LOG_STATUS, "plain");
    Log::eIf(LOG_STATUS, "plain error");
    const std::vector<Entry> expected = {
        {"info", "%@STATUS%Writing to file...", false, std::nullopt},
        {"info", "%progress%step", false, std::nullopt},
        {"warning", "%@STATUS%careful", false, std::nullopt},
        {"error", "%@STATUS%broken", false, std::nullopt},
        {"info", "%@STATUS%traced", false, std::nullopt},
        {"info", "plain", false, std::nullopt},
        {"error", "plain error", false, std::nullopt},
    };
    EXPECT_EQ(sink.entries(), expected);
}

TEST(Log, ConsoleModeIsNeverEnabledSoItsMessagesAreDropped) {
    LogCapture sink;
    // Four modes are on, yet LOG_CONSOLE is not among them, so even an error tied to it is
    // dropped.
    for (auto mode : {LOG_VERBOSE, LOG_DEBUG, LOG_PROGRESS, LOG_STATUS}) Log::setMode(mode, true);
    Log::iWith(LOG_CONSOLE, "console only");
    Log::eIf(LOG_CONSOLE, "console only");
    EXPECT_TRUE(sink.entries().empty());
}

TEST(Log, SilentDropsEverythingWhateverTheModes) {
    LogCapture sink;
    Log::setMode(LOG_STATUS, true);
    // The mode is already on when silence starts, which shows that silence wins over both an
    // enabled mode and the error kind.
    Log::setSilent(true);
    Log::e("e");
    Log::iWith(LOG_STATUS, "s");
    EXPECT_TRUE(sink.entries().empty());
}

TEST(Log, ClassTagGoesBeforeTheNamespace) {
    LogCapture sink;
    Log::setMode(LOG_STATUS, true);
    Log::i("text", {.className = "PrayCompiler"});
    // A class name of spaces counts as none, so no bare "::" appears in front of the text.
    Log::i("text", {.className = "  "});
    Log::iWith(LOG_STATUS, "text", {.className = "Egg"});
    ASSERT_EQ(sink.entries().size(), 3u);
    EXPECT_EQ(sink.entries()[0].message, "PrayCompiler::text");
    EXPECT_EQ(sink.entries()[1].message, "text");
    // With the tag in front, the statement no longer starts with a percent sign, so
    // namespaceLogComponents would not split this message.
    EXPECT_EQ(sink.entries()[2].message, "Egg::%@STATUS%text");
}

// Puts the text of all four message operations in one list, so a test can check formatting and
// order together. Answering true from prependLogType is what makes the formatter add the kind
// word.
class PrefixingSink final : public ILoggerObject {
public:
    std::vector<std::string> lines;
    void log(bool, const std::string& m, std::optional<LoggerColor>) override { lines.push_back(m); }
    void info(bool, const std::string& m, std::optional<LoggerColor>) override { lines.push_back(m); }
    void warning(const std::string& m, std::optional<LoggerColor>) override { lines.push_back(m); }
    void error(const std::string& m, std::optional<LoggerColor>) override { lines.push_back(m); }
    std::optional<std::string> getColorPrefix(std::optional<LoggerColor>) override { return std::nullopt; }
    void logMemory() override {}
    std::optional<bool> prependLogType() const override { return true; }
};

TEST(Log, KindPrefixOnlyWhenTheSinkAsksAndNoPrefixModeIsOff) {
    // This test installs its sink by hand, so it clears the earlier settings itself, and again at
    // the end to leave neither the sink nor the no-prefix mode behind.
    Log::reset();
    auto sink = std::make_shared<PrefixingSink>();
    Log::setLogger(sink);
    Log::i("a");
    Log::i2("b");
    Log::w("c", {.className = "K"});
    Log::e("d");
    Log::setMode(LOG_NO_PRINT_PREFIX, true);
    Log::e("e");
    Log::reset();
    // The kind word stands before the class tag, as in "**WARN** K::c". The last line is a bare
    // "e" because the no-prefix mode was on by then.
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"**LOG1** a", "**LOG2** b", "**WARN** K::c", "**ERROR** d", "e"}));
}

TEST(Log, ConcurrentCallersAllReachTheSink) {
    LogCapture sink;
    constexpr int perThread = 2000;
    {
        // The jthreads join when the inner block ends, so the entries are counted only after both
        // loops have finished.
        std::jthread a([] { for (int k = 0; k < perThread; ++k) Log::i("a"); });
        std::jthread b([] {
            for (int k = 0; k < perThread; ++k) {
                // Mode changes run alongside the other thread's logging. Neither i nor w depends
                // on a mode, so the count must still be 2 x 2000 = 4000.
                Log::setMode(LOG_DEBUG, k % 2 == 0);
                Log::w("b");
            }
        });
    }
    EXPECT_EQ(sink.entries().size(), 2u * perThread);
}

}  // namespace
}  // namespace ovicraft::log
