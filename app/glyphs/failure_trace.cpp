/*
 * Follows a failure's chain of causes from the outermost inwards and writes one line for each.
 */
#include "glyphs/failure_trace.hpp"

#include "errors/exception.hpp"
#include "errors/failure_text.hpp"

namespace ovicraft::glyphs {

std::string causeTrace(const std::exception& failure) {
    std::string trace;
    const auto* current = dynamic_cast<const Exception*>(&failure);
    // The failure itself is not listed. One that is not an Exception has no cause to follow, so
    // the trace stays empty.
    std::exception_ptr cause = current != nullptr ? current->cause() : nullptr;
    while (cause) {
        // An exception_ptr gives access to its exception only by rethrowing it.
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& next) {
            if (!trace.empty()) trace += "\n";
            trace += "Caused by: " + describeFailure(next);
            const auto* wrapped = dynamic_cast<const Exception*>(&next);
            cause = wrapped != nullptr ? wrapped->cause() : nullptr;
        } catch (...) {
            if (!trace.empty()) trace += "\n";
            trace += "Caused by: unknown failure";
            // Without a std::exception there is no further cause to ask for, so the chain ends
            // here.
            cause = nullptr;
        }
    }
    return trace;
}

}  // namespace ovicraft::glyphs
