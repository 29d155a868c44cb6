#include <gtest/gtest.h>

#include "text/terminal_text.hpp"

namespace ovicraft::text {
namespace {

using namespace std::string_view_literals;

TEST(TerminalText, EscapesEveryByteThatATerminalWouldActOn) {
    const struct {
        std::string_view fault;
        std::string_view text;
        std::string expected;
    } cases[] = {
        {"plain text", "Spotted Norn 2", "Spotted Norn 2"},
        {"backslash and quote", R"(a\b"c)", R"(a\\b\"c)"},
        {"line breaks and tab", "a\nb\rc\td", R"(a\nb\rc\td)"},
        {"NUL", "a\0b"sv, R"(a\x00b)"},
        {"escape sequence that retitles the window", "\x1b]0;owned\x07", R"(\x1b]0;owned\x07)"},
        {"colour sequence", "\x1b[31mred", R"(\x1b[31mred)"},
        {"other C0 controls and DEL", "\x01\x08\x1f\x7f", R"(\x01\x08\x1f\x7f)"},
        {"valid UTF-8 is kept", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xA3", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\xA3"},
        {"C1 controls (CSI, NEL) in UTF-8", "\xC2\x9B" "2J\xC2\x85", R"(\u009b2J\u0085)"},
        {"first character past the C1 range", "\xC2\xA0", "\xC2\xA0"},
        {"a stray 8-bit CSI byte", "\x9B" "2J", R"(\x9b2J)"},
        {"Latin-1 text that is not UTF-8", "caf\xE9", R"(caf\xe9)"},
        {"sequence cut short at the end", "a\xE2\x82", R"(a\xe2\x82)"},
        {"sequence cut by an ASCII byte", "\xE2\x82" "a", R"(\xe2\x82a)"},
        {"overlong encoding of '/'", "\xC0\xAF", R"(\xc0\xaf)"},
        {"overlong three-byte form", "\xE0\x80\xAF", R"(\xe0\x80\xaf)"},
        {"UTF-16 surrogate", "\xED\xA0\x80", R"(\xed\xa0\x80)"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeForTerminal(c.text), c.expected) << c.fault;
    }
}

TEST(TerminalText, QuotedKeepsTheQuotesApartFromTheText) {
    EXPECT_EQ(quotedForTerminal("no\"r\nn"), R"("no\"r\nn")");
    EXPECT_EQ(quotedForTerminal(""), "\"\"");
}

}  // namespace
}  // namespace ovicraft::text
