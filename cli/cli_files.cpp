#include "cli/cli_files.hpp"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "cli/cli_host.hpp"
#include "paths/normalised_path.hpp"

namespace ovicraft::cli {

namespace {

// The folders, deepest first, that making `folder` would create.
std::vector<std::string> missingFolders(const std::string& folder) {
    std::vector<std::string> missing;
    std::error_code error;
    for (auto at = std::filesystem::path(paths::normalisedAbsolutePath(folder));
         at.has_relative_path() && !std::filesystem::exists(at, error) && !error; at = at.parent_path()) {
        missing.push_back(at.string());
    }
    return missing;
}

}  // namespace

bytes::Bytes readInputFile(const std::string& path) {
    cliHost().scope().allowFile(path);
    return cliHost().readBytes(path);
}

void writeOutputFile(const std::string& path, bytes::ByteSpan data) {
    writeOutputFiles(std::vector<host::OutputFile>{{path, data}});
}

void writeOutputFiles(std::span<const host::OutputFile> files) {
    for (const auto& file : files) cliHost().scope().allowFile(file.path);
    cliHost().writeFiles(files);
}

void writeOutputFilesInFolder(const std::string& folder, std::span<const host::OutputFile> files) {
    cliHost().scope().allowDirectory(folder, true);
    const auto made = missingFolders(folder);
    try {
        cliHost().createDirectory(folder, true);
        writeOutputFiles(files);
    } catch (...) {
        for (const auto& path : made) ::rmdir(path.c_str());  // only empty ones go
        throw;
    }
}

}  // namespace ovicraft::cli
