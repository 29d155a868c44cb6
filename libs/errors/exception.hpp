#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace ovicraft {

// Root of every failure the program reports. Carries a message and, optionally,
// the failure that caused it.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::exception_ptr cause = nullptr)
        : std::runtime_error(message), cause_(std::move(cause)) {}

    const std::exception_ptr& cause() const noexcept { return cause_; }

private:
    std::exception_ptr cause_;
};

// Raised at a task's checkpoints when it was asked to stop. Deliberately outside the
// Exception family: handlers that turn failures into reports must let it pass.
class CancelledException : public std::exception {
public:
    const char* what() const noexcept override { return "Task was cancelled"; }
};

}  // namespace ovicraft
