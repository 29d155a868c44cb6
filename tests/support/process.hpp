#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ovicraft::testing {

struct ProcessResult {
    int exitCode = -1;  // the exit status, or 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

struct ProcessOptions {
    // What the program's standard output is: a pipe whose text lands in ProcessResult::out,
    // a closed descriptor, or /dev/full (every write fails with "no space left").
    enum class Stdout { Captured, Closed, DevFull };

    std::vector<std::string> env;  // "NAME=value" entries added to the current environment
    Stdout stdoutMode = Stdout::Captured;
    std::string workingDirectory;  // empty: this process's
    // A program still running after this is killed, and runProcess throws.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

// Runs a program to its end with no standard input and collects what it printed.
// Throws std::runtime_error when it cannot be started, or when it outlives the timeout
// (it is killed first, so a hung program fails its test instead of stalling the run).
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// How a program ended: its exit status, or the signal that ended it.
struct ProcessEnd {
    bool signalled = false;
    int code = -1;  // the exit status, or the signal's number when signalled
};

// A program running in the background, its standard input /dev/null and its standard output
// and error going to files, for a test that acts on it while it runs (sends it a signal).
// A program still running when the object goes is killed.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // False once the program has ended.
    bool running();
    void signal(int number);
    // Waits for its end; throws std::runtime_error (having killed it) after the timeout.
    ProcessEnd wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace ovicraft::testing
