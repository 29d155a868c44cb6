/*
 * Carries a command's file access to the one shared host. A path is first granted to the host's
 * scope and then read or written, and output files are handed over as one batch. The single-file
 * and in-folder writers are thin layers over writeOutputFiles, so its folder check applies to them
 * too. The other refusals, against losing an input or following a link, are separate calls that a
 * command makes before it writes.
 */
#include "cli/cli_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "cli/cli_host.hpp"
#include "errors/exception.hpp"
#include "host/staged_outputs.hpp"
#include "paths/normalised_path.hpp"

namespace ovicraft::cli {

namespace {

// The folders, deepest first, that making `folder` would create.
std::vector<std::string> missingFolders(const std::string& folder) {
    // Climbs from the folder until something exists, the root is reached or a lookup fails. With
    // only /a present, /a/b/c gives /a/b/c and then /a/b.
    std::vector<std::string> missing;
    std::error_code error;
    for (auto at = std::filesystem::path(paths::normalisedAbsolutePath(folder));
         at.has_relative_path() && !std::filesystem::exists(at, error) && !error; at = at.parent_path()) {
        missing.push_back(at.string());
    }
    return missing;
}

// Judged by the spelling alone, without looking at the disk: "out/" leaves nothing after the last
// slash and counts, as does an empty path.
bool namesAFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.empty() || last == "." || last == "..";
}

}  // namespace

void refuseFolderAsOutputFile(const std::string& path) {
    if (!namesAFolder(path)) return;
    struct stat info {};
    // The path is refused in either case; the lookup only chooses the wording.
    const bool folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    throw Exception("Cannot write " + path + ": " +
                    (folder ? "it is a folder; name the output file inside it"
                            : "it names a folder, and there is no such folder; name the output file"));
}

void refuseOverwritingAnInput(std::span<const host::OutputFile> outputs, std::span<const std::string> inputs) {
    for (const auto& output : outputs) {
        struct stat info {};
        // lstat rather than stat, so that a link whose target is missing still counts as something
        // there and is resolved below.
        if (::lstat(output.path.c_str(), &info) != 0) continue;  // nothing there to lose
        std::string target;
        try {
            // Where the write would land: a link at the output is written through.
            target = host::writeTargetOf(paths::normalisedAbsolutePath(output.path), output.path);
        } catch (const std::exception&) {
            continue;  // the write itself says why it cannot be made
        }
        for (const auto& input : inputs) {
            // realpath allocates the result with malloc, hence the deleter std::free. It answers
            // null for an input that cannot be resolved, which is then no clash.
            std::unique_ptr<char, void (*)(void*)> real(::realpath(input.c_str(), nullptr), std::free);
            if (!real || target != real.get()) continue;
            throw Exception("Cannot write " + output.path + ": it is the input file " + input +
                            ", which would be lost; choose another output file");
        }
    }
}

void refuseLinkAtUnnamedOutput(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and never report one.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return;
    throw Exception("Cannot write " + path +
                    ": it is a symbolic link, and an output that was not named is never written through a link; "
                    "name the output file with -o");
}

bytes::Bytes readInputFile(const std::string& path) {
    cliHost().scope().allowFile(path);
    return cliHost().readBytes(path);
}

host::RegularFileSource openInputFile(const std::string& path) {
    cliHost().scope().allowFile(path);
    return cliHost().openForReading(path);
}

void writeOutputFile(const std::string& path, bytes::ByteSpan data) {
    writeOutputFiles(std::vector<host::OutputFile>{{path, data}});
}

void writeOutputFiles(std::span<const host::OutputFile> files) {
    // A separate pass, so that one refused name stops the batch before any of its paths is
    // granted.
    for (const auto& file : files) refuseFolderAsOutputFile(file.path);
    for (const auto& file : files) cliHost().scope().allowFile(file.path);
    cliHost().writeFiles(files);
}

void writeOutputFilesInFolder(const std::string& folder, std::span<const host::OutputFile> files) {
    writeInFolder(folder, [&] { writeOutputFiles(files); });
}

void writeInFolder(const std::string& folder, const std::function<void()>& write) {
    cliHost().scope().allowDirectory(folder, true);
    // Has to be listed before createDirectory runs; afterwards nothing would be missing and a
    // failure would leave the new folders behind.
    const auto made = missingFolders(folder);
    try {
        cliHost().createDirectory(folder, true);
        write();
    } catch (...) {
        // Deepest first, so a parent is empty by its turn. rmdir fails on a folder that still
        // holds something, and that is ignored so the first failure is the one rethrown.
        for (const auto& path : made) ::rmdir(path.c_str());  // only empty ones go
        throw;
    }
}

}  // namespace ovicraft::cli
