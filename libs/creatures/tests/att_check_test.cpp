#include "creatures/att_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ovicraft::creatures {
namespace {

std::optional<std::string> problemOf(std::string_view text) {
    return attProblem(bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(AttCheck, TextOfNumberPairsPasses) {
    for (const std::string_view text : {
             "1 2 3 4\n5 6 7 8\n",
             "1 2 3 4\r\n5 6 7 8\r\n",           // CRLF
             "1 2 3 4\n5 6 7 8",                 // no end to the last line
             "  10\t20   30 40  \n-1 2\n",       // any spaces and tabs; a negative number
             "1 2\n3 4\n\n\r\n  \n",             // blank lines after the numbers
         }) {
        EXPECT_EQ(problemOf(text), std::nullopt) << text;
    }
}

TEST(AttCheck, WhatIsNotAnAttFileAndWhy) {
    struct Case {
        std::string_view text;
        std::string problem;
    };
    using namespace std::string_view_literals;
    const std::vector<Case> cases{
        {"", "empty"},
        {"\n", "line 1 is blank before any numbers"},
        {"1 2 3\n", "line 1 holds 3 numbers, not x and y pairs"},
        {"1 2\n3 4 5 6 7\n", "line 2 holds 5 numbers, not x and y pairs"},
        {"1 2\n\n3 4\n", "line 2 is blank between lines of numbers"},
        {"root:x:0:0:root:/root:/bin/bash\n", "line 1 holds something other than whole numbers"},
        {"1 2\n3 4.5\n", "line 2 holds something other than whole numbers"},
        {"1 2\0 3 4\n"sv, "line 1 holds something other than whole numbers"},
        {"\x89PNG\r\n\x1a\n", "line 1 holds something other than whole numbers"},
        {"1 12345678901\n", "line 1 holds something other than whole numbers"},
    };
    for (const auto& c : cases) EXPECT_EQ(problemOf(c.text).value_or("passes"), c.problem) << c.text;
}

}  // namespace
}  // namespace ovicraft::creatures
