#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovicraft::caos {

// One fault of a script; the message holds no file name and shows the file's text escaped.
struct CaosFault {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    std::string message;

    bool operator==(const CaosFault&) const = default;
};

// "NAME:LINE:COLUMN: message", the name escaped for a terminal.
std::string faultText(std::string_view name, const CaosFault& fault);

}  // namespace ovicraft::caos
