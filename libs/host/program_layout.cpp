/*
 * Finds the running program and derives the installation's paths from where it lies.
 */
#include "host/program_layout.hpp"

#include <filesystem>

namespace ovicraft::host {

std::string runningProgramPath() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

std::optional<std::string> installPrefixOf(std::string_view programPath) {
    for (const auto relative : {COMMAND_LINE_PROGRAM, WINDOW_PROGRAM}) {
        // The character before the match must be '/': "/usr/bin/ovicraft" gives "/usr", but
        // "/opt/sbin/ovicraft" gives nothing here.
        if (programPath.size() > relative.size() && programPath.ends_with(relative) &&
            programPath[programPath.size() - relative.size() - 1] == '/') {
            const auto prefix = programPath.substr(0, programPath.size() - relative.size() - 1);
            // "/bin/ovicraft" leaves an empty prefix, which stands for the root.
            return std::string(prefix.empty() ? "/" : prefix);
        }
    }
    return std::nullopt;
}

std::string programUnder(std::string_view prefix, std::string_view relative) {
    std::string path(prefix);
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string(relative);
}

}  // namespace ovicraft::host
