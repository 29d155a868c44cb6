#pragma once

#include <exception>
#include <string>

#include "errors/failure_text.hpp"

namespace ovicraft::testing {

// "{exception class}: {message}" of what `work` throws, or "(no failure)", so that one
// comparison checks both the kind of failure and its text.
template <class Work>
std::string failureOf(Work&& work) {
    try {
        work();
    } catch (const std::exception& failure) {
        return describeFailure(failure);
    }
    return "(no failure)";
}

}  // namespace ovicraft::testing
