/*
 * Exercises parseAttFile through in-memory texts: the points and places it returns, where points
 * end and notes begin, the wording of its faults, and the size cap. The helpers turn text into a
 * byte span, parse it under one fixed file name, and reduce a parse to its fault message, so most
 * tests are tables of text and expected result. Some of the texts are also handed to writeFuzzSeed
 * under the name "fuzz_att".
 */
#include "creatures/att_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/fuzz_seeds.hpp"

namespace ovicraft::creatures {
namespace {

bytes::ByteSpan spanOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every expected fault below begins with this file name.
AttFile parse(std::string_view text) { return parseAttFile(spanOf(text), "b04z.att"); }

// Gives "read" when the text parses. An exception of another type is not caught and fails the
// test.
std::string faultOf(std::string_view text) {
    try {
        parse(text);
    } catch (const AttParseException& fault) {
        return fault.what();
    }
    return "read";
}

// Fills the points up to ATT_MAX_LINES, so whatever a test appends falls into the notes.
std::string sixteenLines(std::string_view line) {
    std::string text;
    for (int i = 0; i < 16; ++i) text += std::string(line) + "\r\n";
    return text;
}

TEST(AttFile, ReadsPointsWithTheirPlaces) {
    // A tab counts as one byte: after two blanks, "30" is at column 3, "10" at 6, the tab at 8 and
    // "20" at 9.
    const auto att = parse("  30 10\t20 40\r\n\r\n 5 6  7 8\n");
    ASSERT_EQ(att.lines.size(), 2U);
    EXPECT_EQ(att.lines[0], (AttLine{1, {{30, 10, 3}, {20, 40, 9}}}));
    // The blank line is skipped but counted.
    EXPECT_EQ(att.lines[1], (AttLine{3, {{5, 6, 2}, {7, 8, 7}}}));
    EXPECT_EQ(att.notes, "");
    testing::writeFuzzSeed("fuzz_att", "two-lines.att", spanOf("  30 10\t20 40\r\n\r\n 5 6  7 8\n"));
}

TEST(AttFile, WhatFollowsThePointsIsKeptAsNotes) {
    struct Case {
        std::string text;
        std::size_t lines;
        std::string notes;
    };
    // Once the points end they do not resume, so "5 6" after a line of notes stays in the notes.
    // The "-3" after the 16th line is no fault for the same reason, and a line starting with "--"
    // is notes because no digit follows its first minus.
    const std::vector<Case> cases{
        {"1 2\n3 4\nmade by hand (v2), see notes\n\n", 2, "made by hand (v2), see notes"},
        {"1 2\n  \n Notes: 1 2\n5 6\n", 1, "Notes: 1 2\n5 6"},
        // The game reads 16 lines; a 17th, numbers or not, is notes.
        {sixteenLines("1 2 3 4") + "9 9 9 9\n1 2 -3\n", 16, "9 9 9 9\n1 2 -3"},
        {"1 2", 1, ""},
        {"1 2\n-- made by hand --\n", 1, "-- made by hand --"},
    };
    for (const auto& c : cases) {
        const auto att = parse(c.text);
        EXPECT_EQ(att.lines.size(), c.lines) << c.text;
        EXPECT_EQ(att.notes, c.notes) << c.text;
    }
    // Seeds are picked by index, so reordering the table would put other texts under these names.
    testing::writeFuzzSeed("fuzz_att", "notes.att", spanOf(cases[0].text));
    testing::writeFuzzSeed("fuzz_att", "seventeen-lines.att", spanOf(cases[2].text));
}

TEST(AttFile, FaultsNameFileLineAndColumn) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string fault;
    };
    // A line with too many points is faulted at the first extra one, as "5 6 7 8" against one
    // point at column 5; a line with too few is faulted just past its end, as "5 6" at column 4.
    // The s suffix keeps the bytes after a NUL in the string.
    const std::vector<Case> cases{
        {"", "b04z.att:1:1: empty: no lines of points"},
        {"\r\n \t\n", "b04z.att:1:1: empty: no lines of points"},
        {"\n  root:x:0\n", "b04z.att:2:3: expected a number, found 'r'; an ATT file starts with lines of points"},
        {"\x89PNG\r\n", "b04z.att:1:1: expected a number, found byte 0x89; an ATT file starts with lines of points"},
        {"1 2 -3 4\n", "b04z.att:1:5: a negative number; points lie within their frame"},
        {"-1 2\n", "b04z.att:1:1: a negative number; points lie within their frame"},
        {"1 2\n3 4-5 6\n", "b04z.att:2:4: expected a digit, found '-'"},
        {"1 2\n3 4.5\n", "b04z.att:2:4: expected a digit, found '.'"},
        {"1 2\0 3 4\n"s, "b04z.att:1:4: a NUL byte; an ATT file is text"},
        {"1 2\nnotes\0\n"s, "b04z.att:2:6: a NUL byte; an ATT file is text"},
        {"1 2 3\n", "b04z.att:1:5: 3 numbers, not x and y pairs"},
        {"1 2 3 4\n\n5 6 7 8 9\n", "b04z.att:3:9: 5 numbers, not x and y pairs"},
        {"1 2 3 4\n5 6\n", "b04z.att:2:4: 1 point where line 1, the first, holds 2"},
        {"\n1 2\n5 6 7 8\n", "b04z.att:3:5: 2 points where line 2, the first, holds 1"},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14\n", "b04z.att:1:28: a 13th number; a line holds at most 6 points"},
        {"65535 0\n65536 0\n", "b04z.att:2:1: a number larger than any frame (at most 65535)"},
        {"1 99999999999999999999999\n", "b04z.att:1:3: a number larger than any frame (at most 65535)"},
        {"1 2\r3 4\n", "b04z.att:1:4: expected a digit, found byte 0x0D"},
        {std::string(ATT_MAX_BYTES + 1, '1'), "b04z.att:1:1: 262145 bytes, more than an ATT file holds (at most 262144)"},
    };
    for (const auto& c : cases) EXPECT_EQ(faultOf(c.text), c.fault) << c.text;
}

TEST(AttFile, AFileAtTheCapIsRead) {
    // The cap refuses before reading; at the cap the text itself is judged.
    std::string text = sixteenLines("1 2");
    // Sixteen lines of "1 2" with CR LF take 80 bytes, so 262064 blanks bring the text to exactly
    // 262144.
    text += std::string(ATT_MAX_BYTES - text.size(), ' ');
    EXPECT_EQ(parse(text).lines.size(), 16U);
}

}  // namespace
}  // namespace ovicraft::creatures
