/*
 * Plays back prepared answers in place of dialogs. The constructor loads them into a queue; each
 * dialog then logs its request, takes the front element and posts its callback to the UI loop. One
 * queue serves all kinds of dialog, so the answers must stand in the order in which the dialogs
 * appear.
 */
#include "desktop/scripted_dialogs.hpp"

#include <fstream>

#include "errors/exception.hpp"
#include "host/host_rejection.hpp"
#include "host/regular_file.hpp"
#include "log/log.hpp"

namespace ovicraft::desktop {

namespace {

// Far more than any test writes; a larger file is a mistake.
constexpr std::size_t MAX_ANSWERS_BYTES = 1 << 20;

nlohmann::json readAnswers(const std::string& file) {
    bytes::Bytes content;
    try {
        content = host::readRegularFile(file, file);
    } catch (const host::HostRejection&) {
        throw Exception("--dialog-answers: cannot read " + file);
    }
    if (content.size() > MAX_ANSWERS_BYTES) throw Exception("--dialog-answers: " + file + " is larger than 1 MiB");
    // With exceptions off, broken JSON gives a discarded value, which is no array either, so the
    // next check refuses both.
    auto answers = nlohmann::json::parse(content.begin(), content.end(), nullptr, false);
    if (!answers.is_array()) throw Exception("--dialog-answers: " + file + " does not hold a JSON array");
    return answers;
}

nlohmann::json orNull(const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(tasks::UiLoop& loop, const std::string& answersFile)
    : loop_(loop), logFile_(answersFile + ".log") {
    for (auto& answer : readAnswers(answersFile)) answers_.push_back(std::move(answer));
}

// The element is used up even when it does not fit, so a number costs one answer and later dialogs
// keep their places.
std::optional<std::string> ScriptedDialogs::nextPath(const char* dialog) {
    if (answers_.empty()) return std::nullopt;
    const auto answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.is_string()) return answer.get<std::string>();
    if (!answer.is_null()) log::Log::w(std::string("The scripted answer to a ") + dialog + " dialog is not a path; cancelled");
    return std::nullopt;
}

void ScriptedDialogs::record(const nlohmann::json& line) {
    std::ofstream log(logFile_, std::ios::app | std::ios::binary);
    log << line.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) << '\n';
    if (!log.flush()) log::Log::w("Cannot append to " + logFile_);
}

void ScriptedDialogs::open(const host::OpenDialogOptions& options,
                           std::function<void(std::optional<std::vector<std::string>>)> done) {
    record({{"dialog", "open"}, {"title", options.title}, {"defaultPath", orNull(options.defaultPath)}});
    std::optional<std::vector<std::string>> result;
    // One element is one path, even when the dialog allows multiple choices.
    if (auto path = nextPath("open")) result = std::vector<std::string>{std::move(*path)};
    // Mutable, so that the stored result can be moved into the callback.
    loop_.post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
}

void ScriptedDialogs::save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) {
    record({{"dialog", "save"}, {"title", options.title}, {"defaultPath", orNull(options.defaultPath)}});
    loop_.post([done = std::move(done), result = nextPath("save")]() mutable { done(std::move(result)); });
}

void ScriptedDialogs::message(const std::string& text, const host::MessageOptions& options, std::function<void()> done) {
    if (!answers_.empty()) answers_.pop_front();
    record({{"dialog", "message"}, {"title", orNull(options.title)}, {"text", text}, {"type", orNull(options.type)}});
    loop_.post(std::move(done));
}

}  // namespace ovicraft::desktop
