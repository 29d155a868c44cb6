#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovicraft::caos {

// One fault of a script; the message holds no file name and shows the file's text escaped.
struct CaosFault {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    std::string message;

    bool operator==(const CaosFault&) const = default;
};

// A script with more faults than this lists the first ones and counts the rest, so that a
// hostile script of millions of faults cannot take the memory of millions of messages.
inline constexpr std::size_t MAX_LISTED_FAULTS = 1000;

struct CaosFaults {
    std::vector<CaosFault> listed;  // at most MAX_LISTED_FAULTS
    std::size_t unlisted = 0;       // the faults found beyond them

    bool empty() const { return listed.empty(); }
    void add(CaosFault fault) {
        if (listed.size() < MAX_LISTED_FAULTS) {
            listed.push_back(std::move(fault));
        } else {
            ++unlisted;
        }
    }
};

// "NAME:LINE:COLUMN: message", the name escaped for a terminal.
std::string faultText(std::string_view name, const CaosFault& fault);

// "NAME: N more faults not listed".
std::string unlistedText(std::string_view name, std::size_t unlisted);

}  // namespace ovicraft::caos
