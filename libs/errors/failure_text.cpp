#include "errors/failure_text.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ovicraft {

std::string exceptionTypeName(const std::exception& failure) {
    const char* mangled = typeid(failure).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string describeFailure(const std::exception& failure) {
    std::string text = exceptionTypeName(failure);
    const std::string message = failure.what();
    const bool blank =
        std::all_of(message.begin(), message.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (!blank) text += ": " + message;
    return text;
}

}  // namespace ovicraft
