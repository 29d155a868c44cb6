#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "desktop/update/http_fetch.hpp"
#include "desktop/update/package_ownership.hpp"
#include "desktop/update/release_version.hpp"
#include "desktop/update/update_manifest.hpp"
#include "desktop/update/update_settings.hpp"

namespace ovicraft::desktop::update {

inline constexpr std::string_view READY_TO_RESTART_TITLE = "Ready to Restart";
inline constexpr std::string_view READY_TO_RESTART_TEXT =
    "The installation was successful, do you want to restart the application now?";
inline constexpr std::string_view UPDATE_FAILED_TITLE = "Update Failed";

// The question that offers a newer release, title and text.
std::string newVersionTitle();
std::string newVersionText(const ReleaseVersion& available, std::string_view current, std::string_view notes);
// The message that announces a newer release the package manager must install (`refusal`
// says so) instead of offering it.
std::string packageManagedText(const ReleaseVersion& available, std::string_view current, std::string_view notes,
                               std::string_view refusal);

// How the check talks to the user. Both are called on the check's own thread and must
// block until the user has answered (the window shows its dialogs on the main thread and
// waits for them); either may throw CancelledException when the program is closing.
struct UpdatePrompts {
    std::function<bool(const std::string& title, const std::string& text)> ask;   // yes/no: true for yes
    std::function<void(const std::string& title, const std::string& text)> tell;  // a message to dismiss
};

struct UpdateCheck {
    UpdateSettings settings;
    std::string currentVersion;  // the running release, "major.minor.patch"
    std::string executablePath;  // the window program an update replaces; empty: the running program's file
    std::string commandLinePath;  // the command line it replaces too; empty: the one installed with the window
    FetchLimits manifestLimits{MAX_MANIFEST_BYTES};
    FetchLimits packageLimits{MAX_PACKAGE_BYTES};
    std::string packageDatabase{DPKG_PACKAGE_DATABASE};  // where installed packages list their files
};

enum class UpdateOutcome {
    Off,        // no endpoint: nothing was requested
    UpToDate,   // the endpoint offers nothing newer
    Declined,   // the user said no to the new release
    Installed,  // the new release replaced the executable (the restart was offered)
    PackageManaged,  // the package manager owns the executable: the user was told to update through it
    Failed,     // logged as a warning; shown to the user when it came after their yes
    Cancelled,  // the stop token ended it; nothing was reported
};

// The whole update check, for a background task: fetch the manifest; when it offers a
// newer release and no installed package owns the executable, ask the user (when one does,
// tell them to update through their package manager instead); on yes check that both programs can be replaced,
// download both, verify each one's minisign signature against the public key, replace both together, and ask
// whether to restart, calling `restart` (on this thread) on yes.
// Never throws: a failure changes nothing but a warning in the log; a stop ends it quietly.
UpdateOutcome runUpdateCheck(const UpdateCheck& check, const UpdatePrompts& prompts,
                             const std::function<void()>& restart, std::stop_token stop);

}  // namespace ovicraft::desktop::update
