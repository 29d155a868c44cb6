/*
 * Turns exceptions into text for logs and for users. describeFailure joins a type name and a
 * message, and causeTrace repeats it for each link of the cause chain, while rootCauseMessage
 * walks the same chain for a message alone. Only Exception carries a cause, so both walks end at
 * the first failure of another kind.
 */
#include "errors/failure_text.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "errors/exception.hpp"

namespace ovicraft {

std::string exceptionTypeName(const std::exception& failure) {
    // typeid on a reference to a polymorphic class names the object's actual class, not
    // std::exception.
    const char* mangled = typeid(failure).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string describeFailure(const std::exception& failure) {
    std::string text = exceptionTypeName(failure);
    const std::string message = failure.what();
    // Also true for an empty message. The unsigned char parameter matters: isspace is undefined
    // for negative values other than EOF.
    const bool blank =
        std::all_of(message.begin(), message.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (!blank) text += ": " + message;
    return text;
}

std::string causeTrace(const std::exception& failure) {
    std::string trace;
    const auto* current = dynamic_cast<const Exception*>(&failure);
    std::exception_ptr cause = current != nullptr ? current->cause() : nullptr;
    while (cause) {
        try {
            // An exception_ptr can only be examined by throwing and catching what it holds.
            std::rethrow_exception(cause);
        } catch (const std::exception& next) {
            if (!trace.empty()) trace += "\n";
            trace += "Caused by: " + describeFailure(next);
            const auto* wrapped = dynamic_cast<const Exception*>(&next);
            cause = wrapped != nullptr ? wrapped->cause() : nullptr;
        } catch (...) {
            if (!trace.empty()) trace += "\n";
            trace += "Caused by: unknown failure";
            cause = nullptr;
        }
    }
    return trace;
}

std::string rootCauseMessage(const std::exception& failure) {
    const auto* deepest = dynamic_cast<const Exception*>(&failure);
    if (deepest == nullptr) return {};
    std::string message = deepest->what();
    for (auto cause = deepest->cause(); cause;) {
        try {
            std::rethrow_exception(cause);
        } catch (const Exception& next) {
            message = next.what();
            cause = next.cause();
        } catch (...) {
            // A foreign failure ends the walk and leaves the last message of the program's own in
            // place.
            cause = nullptr;
        }
    }
    return message;
}

}  // namespace ovicraft
