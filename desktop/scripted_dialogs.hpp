#pragma once

#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/bridge/dialog_service.hpp"
#include "tasks/ui_loop.hpp"

namespace ovicraft::desktop {

// The dialogs of an automated run (`--automation --dialog-answers FILE`): each dialog takes the
// next element of the JSON array in FILE instead of asking. A path string answers an open or
// save chooser, null cancels it; any element dismisses a message box. Every dialog is appended
// as one JSON line to FILE + ".log": {"dialog": "open"|"save", "title", "defaultPath"} for a
// chooser, {"dialog": "message", "title", "text", "type"} for a message box. Once the answers
// are used up, choosers are cancelled and message boxes dismissed. Answers arrive through the
// UI loop, like a user's.
class ScriptedDialogs final : public DialogService {
public:
    // Throws Exception when the file cannot be read or is not a JSON array.
    ScriptedDialogs(tasks::UiLoop& loop, const std::string& answersFile);

    void open(const host::OpenDialogOptions& options,
              std::function<void(std::optional<std::vector<std::string>>)> done) override;
    void save(const host::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override;
    void message(const std::string& text, const host::MessageOptions& options, std::function<void()> done) override;

private:
    // The next answer's path, or none for a cancel (null, used up, or not a string).
    std::optional<std::string> nextPath(const char* dialog);
    // Appends one record to the log file; a failed write is only warned about.
    void record(const nlohmann::json& line);

    tasks::UiLoop& loop_;
    std::string logFile_;
    std::deque<nlohmann::json> answers_;
};

}  // namespace ovicraft::desktop
