#pragma once

#include <exception>
#include <string>

#include "errors/failure_text.hpp"

namespace ovicraft::genetics::fixtures {

// "{exception class}: {message}" of what `work` throws, so one comparison checks both.
template <class Work>
std::string failureOf(Work&& work) {
    try {
        work();
    } catch (const std::exception& failure) {
        return describeFailure(failure);
    }
    return "(no failure)";
}

}  // namespace ovicraft::genetics::fixtures
