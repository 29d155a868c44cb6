#pragma once

#include <string>
#include <vector>

namespace ovicraft::testing {

struct ProcessResult {
    int exitCode = -1;  // the exit status, or 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

// Runs a program to its end with no standard input and collects what it printed.
// `env` entries ("NAME=value") are added to the current environment.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace ovicraft::testing
