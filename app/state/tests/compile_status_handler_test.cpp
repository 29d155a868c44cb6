/*
 * Feeds compile events to the status handler and checks what the user gets to see: log lines for
 * progress, status and errors, and message boxes for failures. Start, cancel and failure events
 * are answered at once. A completed event instead queues a task that looks for the output file,
 * and reports success or failure when that task runs. The task runner is driven by hand, so the
 * tests can look at the state before and after the check.
 */
#include "state/compile_status_handler.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_rejection.hpp"
#include "support/log_capture.hpp"
#include "support/manual_tasks.hpp"
#include "support/temp_host.hpp"

namespace ovicraft::state {
namespace {

using ovicraft::testing::LogEntry;

// The real headless host, but its message boxes are recorded (or fail, when asked to).
class MessageHost final : public host::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;

    struct Box {
        std::string text;
        std::optional<std::string> title;
        std::optional<std::string> type;
        // Lets whole lists of boxes be compared in one expectation.
        bool operator==(const Box&) const = default;
    };
    std::vector<Box> boxes;
    bool failing = false;

    void message(const std::string& text, const host::MessageOptions& options) override {
        // Recorded before the throw, so that a failing box still counts as an attempt to show one.
        boxes.push_back({text, options.title, options.type});
        if (failing) throw host::HostRejection("no message boxes here");
    }
};

class CompileStatusHandlerTest : public ::testing::Test, public ovicraft::testing::TempHost<MessageHost> {
protected:
    CompileStatusHandlerTest() { host.scope().allowDirectory(root.str(), true); }

    // The handler is built from the runner and the files, so these two must stay declared above
    // it.
    ovicraft::testing::ManualTaskRunner tasks;
    std::shared_ptr<project::ProjectFileSystemHolder> files = std::make_shared<project::ProjectFileSystemHolder>(host);
    CompileStatusHandler handler{tasks, host, files};
    ovicraft::testing::LogCapture capture{log::LOG_PROGRESS, log::LOG_STATUS};
};

TEST_F(CompileStatusHandlerTest, StartAndCancelAreProgressAndStatusLines) {
    handler.onCompileEggAction(CompileEggStartedAction{path("egg.agents")});
    handler.onCompileEggAction(CompileEggCancelledAction{});
    EXPECT_EQ(capture.entries(), (std::vector<LogEntry>{{"info", "%progress%Starting compile"},
                                                        {"info", "%@STATUS%Cancelled compilation"}}));
    // Neither event has a file to look for, so no task is queued.
    EXPECT_EQ(tasks.pending(), 0u);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CompileStatusHandlerTest, ACompletedCompileIsCheckedInATaskAndReportedInGreen) {
    root.write("out/spotted.agents", "PRAY");
    handler.onCompileEggAction(CompileEggCompletedAction{path("out/spotted.agents")});
    // Nothing may be reported before the file has been seen on disk. The event alone is no proof
    // of success.
    EXPECT_TRUE(capture.entries().empty());
    ASSERT_EQ(tasks.pending(), 1u);
    tasks.runAll();
    // The status names the file without its folder, and the colour is part of the comparison.
    const LogEntry green{"info", "%@STATUS%Compiled egg to spotted.agents", false, log::LoggerColor::GREEN};
    EXPECT_EQ(capture.entries(), std::vector<LogEntry>{green});
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CompileStatusHandlerTest, AMissingOutputIsReportedAsAFailure) {
    handler.onCompileEggAction(CompileEggCompletedAction{path("out/gone.agents")});
    tasks.runAll();
    // The event said completed, but the file was never written. With no exception behind the
    // failure, the log shows "null" where an exception's type would stand; the box leaves that
    // part out.
    const std::string message = "Output egg file \"gone.agents\" does not exist after write";
    EXPECT_EQ(capture.messages("error"),
              std::vector<std::string>{"Failed to compile egg with error: null; " + message});
    EXPECT_EQ(host.boxes, (std::vector<MessageHost::Box>{
                              {"Failed to compile egg with error: " + message, "Compilation Error", "error"}}));
}

TEST_F(CompileStatusHandlerTest, AFailureIsLoggedWithItsCauseAndShownInAnErrorBox) {
    // Two levels deep: an exception that was itself caused by a runtime error. The log has to list
    // both, while the box shows the outer message alone.
    const auto cause = std::make_exception_ptr(
        Exception("Glyph data could not be compiled", std::make_exception_ptr(std::runtime_error("bad frame"))));
    handler.onCompileEggAction(CompileEggFailedAction("Glyph data could not be compiled", cause));
    EXPECT_EQ(capture.messages("error"),
              std::vector<std::string>{"Failed to compile egg with error: Exception; Glyph data could not be compiled\n"
                                       "Caused by: runtime_error: bad frame"});
    EXPECT_EQ(host.boxes, (std::vector<MessageHost::Box>{{"Failed to compile egg with error: Glyph data could not be "
                                                          "compiled",
                                                          "Compilation Error", "error"}}));
}

TEST_F(CompileStatusHandlerTest, AFailingMessageBoxIsIgnoredAndACancellationIsNoFailure) {
    host.failing = true;
    // The box throws, but the exception must not escape from the handler, and the error must be in
    // the log all the same.
    handler.onCompileEggAction(CompileEggFailedAction("disk full"));
    EXPECT_EQ(capture.messages("error"), std::vector<std::string>{"Failed to compile egg with error: null; disk full"});
    EXPECT_EQ(host.boxes.size(), 1u);

    // Passing the cancellation to the constructor would throw, so it is put into the field
    // afterwards. This is how the handler can be given such an action at all.
    CompileEggFailedAction cancelled("cancelled");
    cancelled.throwable = std::make_exception_ptr(CancelledException());
    handler.onCompileEggAction(cancelled);
    // Both counts still stand at 1 from the failure above, so the cancellation added neither a log
    // line nor a box.
    EXPECT_EQ(capture.messages("error").size(), 1u);
    EXPECT_EQ(host.boxes.size(), 1u);
}

}  // namespace
}  // namespace ovicraft::state
