/*
 * Replaces this process with the installed window program, located from the running executable's
 * own path. Each check on the way there ends in one line on `err` and status 1. If execv succeeds,
 * nothing after it runs.
 */
#include "cli/window_launch.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/program_layout.hpp"
#include "text/terminal_text.hpp"
#include "version/version.hpp"

namespace ovicraft::cli {

namespace {

int notInstalled(std::ostream& err, const std::string& why) {
    err << "ovicraft: the window is not installed (" << why
        << "); every command works without it: see 'ovicraft --help'\n";
    return 1;
}

}  // namespace

int startWindow(std::span<const std::string> args, std::ostream& err) {
    // Found from this program's own file, never from PATH or the arguments.
    const auto self = host::runningProgramPath();
    const auto prefix = host::installPrefixOf(self);
    if (!prefix) return notInstalled(err, "this program is not in an installation's bin folder");
    const auto window = host::programUnder(*prefix, host::WINDOW_PROGRAM);
    const auto shown = text::escapeNameForTerminal(window);
    struct stat info {};
    if (::stat(window.c_str(), &info) != 0) return notInstalled(err, "no " + shown);
    // A folder can pass the X_OK test too, so the regular-file test is needed beside it.
    if (!S_ISREG(info.st_mode) || ::access(window.c_str(), X_OK) != 0) {
        return notInstalled(err, shown + " is not a program this user can run");
    }

    // `words` must be complete before `argv` is filled: argv points into its strings, and growing
    // the vector could move them.
    std::vector<std::string> words{window};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::setenv(host::EXPECTED_WINDOW_VERSION_VARIABLE, std::string(APP_VERSION).c_str(), 1);
    ::execv(window.c_str(), argv.data());
    // Saved at once, since the calls below may change errno before it is printed.
    const int error = errno;
    ::unsetenv(host::EXPECTED_WINDOW_VERSION_VARIABLE);
    err << "ovicraft: the window cannot be started (" << shown << "): " << std::strerror(error) << '\n';
    return 1;
}

}  // namespace ovicraft::cli
