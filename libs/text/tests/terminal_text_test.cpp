/*
 * Tests the terminal escapes in two ways. Tables pair a text with the exact output expected from
 * each style, and a sweep over many byte strings checks general properties with a separate UTF-8
 * decoder. The tables for the three styles share several inputs, so that their differences in
 * quotes, backslashes, line breaks and tabs show up side by side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bytes/utf8.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::text {
namespace {

using namespace std::string_view_literals;

TEST(TerminalText, EscapesEveryByteThatATerminalWouldActOn) {
    // The expected texts are mostly raw literals, so \x1b there is four visible characters, while
    // in the input it is one byte. Inputs with a NUL carry the sv suffix, as a view made from a
    // plain literal would stop at it. Literals such as "\x9B" "2J" are split because the 2 would
    // otherwise be read as one more digit of the hexadecimal escape.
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
        // The label is printed on failure, since the texts themselves may hold control bytes.
        EXPECT_EQ(escapeForTerminal(c.text), c.expected) << c.fault;
    }
}

// Works on decoded code points, not bytes: 0x9B is a control as a character, but also an ordinary
// continuation byte inside longer sequences.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Checked against the UTF-8 decoder of libs/bytes, over every text of up to two bytes and
// random longer ones: what comes out is valid UTF-8 without a control character, and text
// that needs no escape comes out unchanged.
TEST(TerminalText, AnyBytesComeOutAsPrintableUtf8) {
    // A failed ASSERT leaves only this lambda, so the loops below go on with the next input.
    const auto check = [](const std::string& in) {
        const auto out = escapeForTerminal(in);
        const auto decoded = bytes::decodeUtf8(bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
        ASSERT_TRUE(decoded.valid) << ::testing::PrintToString(in);
        // Holds for each input, valid or not, because escapes consist of printable ASCII.
        for (const auto c : decoded.codePoints) ASSERT_FALSE(isControl(c)) << ::testing::PrintToString(in);
        const auto original = bytes::decodeUtf8(bytes::ByteSpan(reinterpret_cast<const std::uint8_t*>(in.data()), in.size()));
        // Backslash and double quote are printable but still escaped by this style, so a text that
        // holds one is not expected back unchanged.
        const bool plain = original.valid && std::none_of(original.codePoints.begin(), original.codePoints.end(),
                                                          [](char32_t c) { return isControl(c) || c == '\\' || c == '"'; });
        if (plain) {
            ASSERT_EQ(out, in);
        }
    };
    // 256 single bytes and 65,536 pairs cover each two-byte sequence, valid or broken, and each
    // lead byte that is cut short.
    for (int first = 0; first < 256; ++first) {
        check(std::string(1, static_cast<char>(first)));
        for (int second = 0; second < 256; ++second) check({static_cast<char>(first), static_cast<char>(second)});
    }
    // The fixed seed gives the same inputs on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(2024);
    // Three to eight bytes leave room for the three- and four-byte forms, which the pairs above
    // cannot reach, together with neighbours before or after them.
    std::uniform_int_distribution<int> length(3, 8);
    // Mostly lead and continuation bytes, where the decoding decisions lie.
    std::uniform_int_distribution<int> byte(0x70, 0xFF);
    for (int round = 0; round < 100000; ++round) {
        std::string in(static_cast<std::size_t>(length(random)), ' ');
        for (auto& c : in) c = static_cast<char>(byte(random));
        check(in);
    }
}

// Failure texts already hold escaped names and run over several lines: only what a terminal
// would act on is escaped, so a name is never escaped twice.
TEST(TerminalText, ControlsOnlyEscapeKeepsWhatAMessageAlreadyEscaped) {
    // Where text and expected are equal, the case proves that nothing is escaped a second time;
    // the others show that real controls are still caught inside such a message.
    const struct {
        std::string_view fault;
        std::string_view text;
        std::string expected;
    } cases[] = {
        {"an escaped name stays as it is", R"(File <a\b "c"> does not exist)", R"(File <a\b "c"> does not exist)"},
        {"line breaks and tabs of a multi-line message", "failed\nCaused by:\tx", "failed\nCaused by:\tx"},
        {"escape sequence in a file name", "File <\x1b]0;owned\x07.gen>", R"(File <\x1b]0;owned\x07.gen>)"},
        {"carriage return that would overwrite the line", "bad\rgood", R"(bad\rgood)"},
        {"NUL", "a\0b"sv, R"(a\x00b)"},
        {"C1 control and a stray 8-bit byte", "\xC2\x9B" "2J \x9B", R"(\u009b2J \x9b)"},
        {"valid UTF-8 is kept", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeControlsForTerminal(c.text), c.expected) << c.fault;
    }
}

TEST(TerminalText, NameEscapeKeepsWhatAPathMayHoldSoThatItCanBeCopied) {
    // Unlike the controls-only style, this one escapes line breaks and tabs, so a name stays on
    // one line; quotes and backslashes come out as they went in.
    const struct {
        std::string_view fault;
        std::string_view text;
        std::string expected;
    } cases[] = {
        {"quotes and backslashes are kept", R"(/p/"Big" Norn\a04z.c16)", R"(/p/"Big" Norn\a04z.c16)"},
        {"a line break cannot start a line of its own", "/p/x\nWarning: fake.c16", R"(/p/x\nWarning: fake.c16)"},
        {"tab and carriage return", "a\tb\rc", R"(a\tb\rc)"},
        {"escape sequence in a folder name", "/p/\x1b]0;owned\x07/a04z.c16", R"(/p/\x1b]0;owned\x07/a04z.c16)"},
        {"C1 control and a stray byte", "\xC2\x9B" "2J \x9B", R"(\u009b2J \x9b)"},
        {"valid UTF-8 is kept", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeNameForTerminal(c.text), c.expected) << c.fault;
    }
}

TEST(TerminalText, QuotedKeepsTheQuotesApartFromTheText) {
    // The inner quote gets a backslash and the outer two do not, so the end of the text can be
    // told from a quote within it.
    EXPECT_EQ(quotedForTerminal("no\"r\nn"), R"("no\"r\nn")");
    // An empty text still shows as a pair of quotes.
    EXPECT_EQ(quotedForTerminal(""), "\"\"");
}

}  // namespace
}  // namespace ovicraft::text
