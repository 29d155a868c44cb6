/*
 * Finds the running program's file and swaps program files for new ones. Every file is checked
 * before the first is staged, and all are staged before the commit, so a refusal for one leaves
 * the others alone. Rejections from the host's writing functions become UpdateException, so
 * callers handle one type.
 */
#include "desktop/update/executable_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "desktop/update/update_exception.hpp"
#include "host/host_rejection.hpp"
#include "host/program_layout.hpp"
#include "host/regular_file.hpp"
#include "host/staged_outputs.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::desktop::update {

namespace {

// Linux appends this to the target of /proc/self/exe once the file has been unlinked or renamed
// over.
constexpr std::string_view DELETED_SUFFIX = " (deleted)";

// /opt/app/ovicraft gives /opt/app; for /ovicraft the folder is the root, where substr would give
// nothing.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw UpdateException("The update cannot be installed over " + text::quotedForTerminal(path) + ": " + reason);
}

std::string targetOf(const std::string& path) {
    // System calls read a path only up to its first NUL, so the rest would be dropped and another
    // file named.
    if (path.empty() || path.find('\0') != std::string::npos) refuse(path, "it is not a valid path");
    try {
        return host::writeTargetOf(path, text::quotedForTerminal(path));
    } catch (const host::HostRejection& rejection) {
        throw UpdateException("The update cannot be installed: " + std::string(rejection.what()));
    }
}

// Asks for the effective user, whose rights count when files are written; plain access() would ask
// for the real one.
bool writable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

}  // namespace

std::string runningExecutablePath() {
    const auto path = host::runningProgramPath();
    if (path.empty()) throw UpdateException("The running program's file cannot be found");
    if (path.size() > DELETED_SUFFIX.size() && path.ends_with(DELETED_SUFFIX)) {
        throw UpdateException("The running program's file " + text::quotedForTerminal(path) +
                              " was removed or replaced since it started");
    }
    return path;
}

void checkReplaceable(const std::string& path) {
    const auto target = targetOf(path);
    struct stat info {};
    // Links were followed already, so one found here is refused as not regular.
    if (::lstat(target.c_str(), &info) != 0) refuse(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) refuse(path, "it is " + host::fileKindOf(info.st_mode) + ", not a regular file");
    const auto folder = folderOf(target);
    // The rename changes the folder's entries, which takes write permission on the folder.
    if (!writable(folder)) {
        refuse(path, "its folder " + text::quotedForTerminal(folder) +
                         " is not writable for this user; install the new version the way this one was installed");
    }
    // A rename alone would succeed over a read-only file; this check keeps such a file from being
    // replaced.
    if (!writable(target)) {
        refuse(path, "the file is not writable for this user; install the new version the way this one was "
                     "installed");
    }
}

void replaceExecutables(const std::vector<Replacement>& replacements) {
    for (const auto& replacement : replacements) checkReplaceable(replacement.path);
    try {
        host::StagedOutputs output;
        for (const auto& [path, contents] : replacements) output.stage(path, text::quotedForTerminal(path), contents);
        output.commit();
    } catch (const host::HostRejection& rejection) {
        throw UpdateException("The update cannot be installed: " + std::string(rejection.what()));
    }
}

}  // namespace ovicraft::desktop::update
