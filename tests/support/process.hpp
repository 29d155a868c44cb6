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

}  // namespace ovicraft::testing
