/*
 * Pins which texts attProblem accepts, shown by an empty result, and the exact place and wording
 * it reports for the rest. Both tests are tables of texts run through problemOf, so a new case is
 * one more row.
 */
#include "creatures/att_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ovicraft::creatures {
namespace {

// The length is passed along with the pointer, so a NUL inside the text does not cut it short.
std::optional<std::string> problemOf(std::string_view text) {
    return attProblem(bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(AttCheck, TextOfNumberPairsPasses) {
    for (const std::string_view text : {
             "1 2 3 4\n5 6 7 8\n",
             "1 2 3 4\r\n5 6 7 8\r\n",           // CRLF
             "1 2 3 4\n5 6 7 8",                 // no end to the last line
             "  10\t20   30 40  \n1 2 3 4\n",    // any spaces and tabs
             "1 2\n3 4\n\n\r\n  \n",             // blank lines after the numbers
             "1 2\n\n3 4\n",                     // and between them, as the game skips them
             "1 2\nmade with care\n",             // notes after the numbers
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
    // Columns count bytes from 1 and point at the start of the offending item: in "3 4 5 6 7" the
    // unpaired fifth number starts at column 9. The NUL case needs the sv suffix, since a view
    // made from a plain literal would end at the NUL.
    const std::vector<Case> cases{
        {"", "line 1, column 1: empty: no lines of points"},
        {"\n", "line 1, column 1: empty: no lines of points"},
        {"1 2 3\n", "line 1, column 5: 3 numbers, not x and y pairs"},
        {"1 2\n3 4 5 6 7\n", "line 2, column 9: 5 numbers, not x and y pairs"},
        {"root:x:0:0:root:/root:/bin/bash\n",
         "line 1, column 1: expected a number, found 'r'; an ATT file starts with lines of points"},
        {"1 2\n3 4.5\n", "line 2, column 4: expected a digit, found '.'"},
        {"1 2\0 3 4\n"sv, "line 1, column 4: a NUL byte; an ATT file is text"},
        {"\x89PNG\r\n\x1a\n",
         "line 1, column 1: expected a number, found byte 0x89; an ATT file starts with lines of points"},
        {"1 12345678901\n", "line 1, column 3: a number larger than any frame (at most 65535)"},
        {"-1 2\n", "line 1, column 1: a negative number; points lie within their frame"},
    };
    // A text that wrongly passes shows up as "passes", which no row expects.
    for (const auto& c : cases) EXPECT_EQ(problemOf(c.text).value_or("passes"), c.problem) << c.text;
}

}  // namespace
}  // namespace ovicraft::creatures
