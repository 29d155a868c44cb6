#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ovicraft::sample_breed {

// A failure of a build-time tool, whose text is for the user.
struct ToolFailure {
    std::string message;
};

// Makes the folder a tool writes a breed project into, with its body-data folder: a missing
// folder is created; an existing one is handed to `checkExisting`, which throws ToolFailure
// when the tool must not write there; anything else is refused.
void prepareProjectFolder(const std::filesystem::path& folder, const std::function<void()>& checkExisting);

// The frame of a tool that writes its files into one folder, "NAME OUT_DIR": --help prints
// the usage and `help`; bad usage exits 2; a ToolFailure is told with its text and anything
// else in words of ours about `what` could not be made (exit 1). Answers `run`'s status.
int runFolderTool(int argc, char** argv, std::string_view name, std::string_view help, std::string_view what,
                  const std::function<int(const std::filesystem::path&)>& run);

}  // namespace ovicraft::sample_breed
