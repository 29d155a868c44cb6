/*
 * Turns compile events into log lines and, for failures, a message box. A completed compile is not
 * taken at its word: a task looks for the written file first, and success is logged only when it
 * is there. A missing file goes through the same reportFailure as a failed compile.
 */
#include "state/compile_status_handler.hpp"

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"
#include "log/log.hpp"
#include "paths/path_util.hpp"
#include "state/overloaded.hpp"

namespace ovicraft::state {

namespace {

// An exception_ptr shows its type only when rethrown, so it is thrown and caught here. A null
// cause is not a cancellation.
bool isCancellation(const std::exception_ptr& cause) {
    if (!cause) return false;
    try {
        std::rethrow_exception(cause);
    } catch (const CancelledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The cause's class name and the trace that follows it in the log.
std::pair<std::string, std::string> describeCause(const std::exception_ptr& cause) {
    if (!cause) return {"null", ""};
    try {
        std::rethrow_exception(cause);
    } catch (const std::exception& e) {
        return {exceptionTypeName(e), causeTrace(e)};
    } catch (...) {
        return {"unknown", ""};
    }
}

std::string fileNameOf(const std::string& path) {
    return paths::PathUtil::getLastPathComponent(path).value_or(path);
}

}  // namespace

// The task runner and the window port are held by reference and must outlive this handler.
CompileStatusHandler::CompileStatusHandler(tasks::TaskRunner& tasks, host::WindowPort& host,
                                           std::shared_ptr<project::ProjectFileSystemHolder> projectFiles)
    : tasks_(tasks), host_(host), projectFiles_(std::move(projectFiles)) {}

void CompileStatusHandler::onCompileEggAction(const CompileEggAction& action) {
    std::visit(Overloaded{
                   [](const CompileEggStartedAction&) { log::Log::iWith(log::LOG_PROGRESS, "Starting compile"); },
                   [this](const CompileEggCompletedAction& a) {
                       // The path is copied because the action may be gone when the task runs. The
                       // handler itself is captured by pointer and must still exist then.
                       tasks_.start([this, outputFile = a.outputFile] { checkOutput(outputFile); });
                   },
                   [this](const CompileEggFailedAction& a) { reportFailure(a.message, a.throwable); },
                   [](const CompileEggCancelledAction&) {
                       log::Log::iWith(log::LOG_STATUS, "Cancelled compilation");
                   },
               },
               action);
}

void CompileStatusHandler::checkOutput(const std::string& outputFile) {
    const auto fileName = fileNameOf(outputFile);
    std::exception_ptr failure;
    try {
        // Without a holder or a file system the file cannot be found, which is reported like a
        // missing file.
        const auto fs = projectFiles_ ? projectFiles_->vfs() : nullptr;
        if (fs && fs->fileExists(outputFile)) {
            log::Log::iWith(log::LOG_STATUS, "Compiled egg to " + fileName, {.color = log::LoggerColor::GREEN});
            return;
        }
    } catch (const CancelledException&) {
        // Passed on, so that a cancelled check is not reported as a missing file.
        throw;
    } catch (...) {
        // The check itself failed: told as a missing file, with what went wrong as the cause.
        failure = std::current_exception();
    }
    // When the file is simply absent, the cause is null and the log reads "Failed to compile egg
    // with error: null; Output egg file ...".
    reportFailure("Output egg file \"" + fileName + "\" does not exist after write", failure);
}

// A failure caused by a cancellation is dropped without a word. Otherwise the log line is written
// before the message box is tried, so it stands even if the box fails. The class name and trace go
// to the log only.
void CompileStatusHandler::reportFailure(const std::string& message, const std::exception_ptr& cause) {
    if (isCancellation(cause)) return;
    const auto [className, trace] = describeCause(cause);
    const auto header = "Failed to compile egg with error: " + className + "; " + message;
    log::Log::e(trace.empty() ? header : header + "\n" + trace);
    try {
        host_.message("Failed to compile egg with error: " + message,
                      {.title = "Compilation Error", .type = "error"});
    } catch (const CancelledException&) {
        throw;
    } catch (...) {
        // The user has the log line; a message box that cannot be shown changes nothing.
    }
}

}  // namespace ovicraft::state
