/*
 * Starts child processes with posix_spawn, either run to their end with their output collected or
 * left in the background with output going to files. runProcess sets up descriptors and
 * environment, reads both pipes until they close, then polls for the exit, under one deadline for
 * both phases. BackgroundProcess keeps the pid and the status that waitpid stores; reaped_ guards
 * later kills and waits, because the system may give a reaped pid to another process.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace ovicraft::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the null-terminated array posix_spawn expects. The pointers lead into the given strings,
// so those must outlive the spawn and stay unchanged until then.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Only Captured gives the child the pipe. In the other modes nothing holds its write end after the
// spawn, so the reader sees the end at once and result.out stays empty.
void setStdout(posix_spawn_file_actions_t& actions, ProcessOptions::Stdout mode, int pipeEnd) {
    switch (mode) {
        case ProcessOptions::Stdout::Captured: posix_spawn_file_actions_adddup2(&actions, pipeEnd, 1); break;
        case ProcessOptions::Stdout::Closed: posix_spawn_file_actions_addclose(&actions, 1); break;
        case ProcessOptions::Stdout::DevFull: posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0); break;
    }
}

// Cut down to whole milliseconds, so 0.9 ms left already counts as 0. It is never negative, since
// poll would take that as waiting without limit.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

[[noreturn]] void killForTimeout(pid_t pid, const std::string& program, std::chrono::milliseconds timeout) {
    ::kill(pid, SIGKILL);
    // Reaps the killed child so that no zombie stays behind; a signal that interrupts the wait
    // only repeats it.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    throw std::runtime_error(program + " did not finish within " + std::to_string(timeout.count()) +
                             " ms and was killed");
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    return runProcess(argv, ProcessOptions{.env = env});
}

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child, while the dup2 copies on 1 and
    // 2 lose the flag and survive.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    setStdout(actions, options.stdoutMode, outPipe[1]);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (!options.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }

    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), options.env.begin(), options.env.end());
    auto envp = pointers(environment);
    // A copy, because the argument array needs pointers to mutable characters and argv is const.
    std::vector<std::string> args = argv;
    auto argp = pointers(args);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // posix_spawn returns the error number itself, so the text comes from that and not from errno.
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        throw std::runtime_error(std::string("cannot start ") + argv.at(0) + ": " + std::strerror(spawned));
    }

    const auto deadline = Clock::now() + options.timeout;
    ProcessResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    // Serving both pipes in one loop keeps the child from blocking on a full pipe while the other
    // is being read. The end of a stream shows only because this process closed its own write ends
    // above.
    while (open > 0) {
        const int ready = ::poll(fds, 2, remainingMs(deadline));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            for (const auto& fd : fds) {
                if (fd.fd >= 0) ::close(fd.fd);
            }
            killForTimeout(pid, argv.at(0), options.timeout);
        }
        for (auto k = 0; ready > 0 && k < 2; ++k) {
            // A finished stream has descriptor -1, which poll skips. Hang-up is reported without
            // being asked for, so any event leads to a read, which finds either remaining bytes or
            // the end.
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            const auto n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    // Both pipes are closed; the program may still linger on without them.
    int status = 0;
    // WNOHANG with a short sleep, because a blocking waitpid could not keep to the deadline.
    for (;;) {
        const auto done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
        if (remainingMs(deadline) == 0) killForTimeout(pid, argv.at(0), options.timeout);
        ::usleep(1000);
    }
    // Exit status 3 gives 3; death by SIGKILL gives 128 + 9 = 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const std::string& outFile,
                                     const std::string& errFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = argv;
    auto argp = pointers(args);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + argv.at(0) + ": " + std::strerror(spawned));
    pid_ = pid;
}

BackgroundProcess::~BackgroundProcess() {
    if (reaped_) return;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
}

bool BackgroundProcess::running() {
    if (reaped_) return false;
    const auto done = ::waitpid(pid_, &status_, WNOHANG);
    // waitpid answers 0 while the program runs. Once it answers the pid, status_ is final and must
    // not be waited for again.
    if (done == pid_) reaped_ = true;
    return !reaped_;
}

void BackgroundProcess::signal(int number) {
    if (!reaped_) ::kill(pid_, number);
}

ProcessEnd BackgroundProcess::wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // running() also fills status_ when the program ends, so a second wait returns the same result
    // at once.
    while (running()) {
        if (remainingMs(deadline) == 0) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            // Set before the throw, so that the destructor does not signal or wait for a pid
            // already given up.
            reaped_ = true;
            throw std::runtime_error("the program did not finish within " + std::to_string(timeout.count()) +
                                     " ms and was killed");
        }
        ::usleep(1000);
    }
    // SIGTERM gives {true, 15}, where runProcess would report 143.
    if (WIFSIGNALED(status_)) return ProcessEnd{true, WTERMSIG(status_)};
    return ProcessEnd{false, WEXITSTATUS(status_)};
}

}  // namespace ovicraft::testing
