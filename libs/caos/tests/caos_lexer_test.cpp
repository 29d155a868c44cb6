/*
 * Checks lexCaos, CaosLexer and the value helpers by lexing short scripts and comparing the tokens
 * that come back. kindName and shape flatten a token list into one line of text, so that a
 * script's whole split, white space and end token included, is a single string comparison. The
 * other tests read values, places, fault messages and the size limit directly. Token texts view
 * the lexed script, so the scripts are literals or buffers that outlive the tokens.
 */
#include "caos/caos_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caos/caos_exception.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::caos {
namespace {

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a kind is added; until then the new kind shows as "?".
std::string_view kindName(CaosTokenKind kind) {
    switch (kind) {
        case CaosTokenKind::Comment: return "comment";
        case CaosTokenKind::Newline: return "nl";
        case CaosTokenKind::Whitespace: return "ws";
        case CaosTokenKind::Float: return "float";
        case CaosTokenKind::Integer: return "int";
        case CaosTokenKind::Binary: return "bin";
        case CaosTokenKind::String: return "str";
        case CaosTokenKind::ByteString: return "bytes";
        case CaosTokenKind::Char: return "char";
        case CaosTokenKind::Comma: return "comma";
        case CaosTokenKind::Word: return "word";
        case CaosTokenKind::Error: return "error";
        case CaosTokenKind::End: return "end";
    }
    return "?";
}

// "word(DOIF) ws( ) int(3) end()": each token's kind and exact bytes.
std::string shape(std::string_view script) {
    // The seed is named by the hash of the script's text, so equal scripts share one name within a
    // run.
    ovicraft::testing::writeFuzzSeed("fuzz_caos", std::to_string(std::hash<std::string_view>{}(script)),
                                     std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size()));
    std::string text;
    for (const auto& token : lexCaos(script, "test.cos")) {
        if (!text.empty()) text += ' ';
        text += std::string(kindName(token.kind)) + "(" + std::string(token.text) + ")";
    }
    return text;
}

struct ShapeCase {
    std::string_view script;
    std::string_view tokens;
};

// The rules' order decides these: a number rule before the word rule, comments before all.
TEST(CaosLexer, SplitsScriptsIntoTheRightKindsOfTokens) {
    // A fault does not stop the lexer: "1e5" gives an error for "1" and then the word "e5". An
    // unclosed string takes the rest of its line but leaves the newline as its own token. A '*'
    // inside a word belongs to the word, while right after a number, as in "1*c", it begins a
    // comment.
    const ShapeCase cases[] = {
        {"DOIF va00 <> 3 and ov01 ge -2.5 * note",
         "word(DOIF) ws( ) word(va00) ws( ) word(<>) ws( ) int(3) ws( ) word(and) ws( ) word(ov01) ws( ) word(ge) "
         "ws( ) float(-2.5) ws( ) comment(* note) end()"},
        {"12abc", "int(12) word(abc) end()"},
        {"1e5", "error(1) word(e5) end()"},
        {"0x1F", "error(0) word(x1F) end()"},
        {"-.25 .5 5. 3.14 -7", "float(-.25) ws( ) float(.5) ws( ) float(5.) ws( ) float(3.14) ws( ) int(-7) end()"},
        {"- . -x", "error(-) ws( ) error(.) ws( ) error(-) word(x) end()"},
        {"%0101 %2", "bin(%0101) ws( ) error(%) int(2) end()"},
        {"'a' '\\n' 'ab'", "char('a') ws( ) char('\\n') ws( ) error(') word(ab) error(') end()"},
        {"\"say \\\"hi\\\"\" [0 1]", "str(\"say \\\"hi\\\"\") ws( ) bytes([0 1]) end()"},
        {"\"open\nx", "error(\"open) nl(\n) word(x) end()"},
        {"[01\n02]", "error([01) nl(\n) int(02) error(]) end()"},
        {"'", "error(') end()"},
        {"a,b<=c>=d<e>f=g",
         "word(a) comma(,) word(b) word(<=) word(c) word(>=) word(d) word(<) word(e) word(>) "
         "word(f) word(=) word(g) end()"},
        {"new:simp a*b!c#d:e+f-g _ab _1",
         "word(new:simp) ws( ) word(a*b!c#d:e+f-g) ws( ) word(_ab) ws( ) error(_) "
         "int(1) end()"},
        {"*# Pray-File \"x\"\r\nsetv va00 1*c",
         "comment(*# Pray-File \"x\") nl(\r\n) word(setv) ws( ) word(va00) "
         "ws( ) int(1) comment(*c) end()"},
        {"a\rb\r", "word(a) ws(\r) word(b) ws(\r) end()"},
        {"anim[0 1]", "word(anim) bytes([0 1]) end()"},
        {"@ $ \xC3\xA9 \xE9", "error(@) ws( ) error($) ws( ) error(\xC3\xA9) ws( ) error(\xE9) end()"},
        {"", "end()"},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(c.script), c.tokens) << c.script;
}

TEST(CaosLexer, GivesEachTokenItsValue) {
    const auto tokens = lexCaos(
        "2147483647 -2147483648 %0101 %11111111111111111111111111111111 'a' '\\n' -.25 5. "
        "\"a\\tb\\\\\\q\\n\" [0 1 2 255 256] [48656C6C6F] [hello world]",
        "test.cos");
    std::vector<CaosToken> values;
    for (const auto& token : tokens) {
        if (token.kind != CaosTokenKind::Whitespace) values.push_back(token);
    }
    // Twelve literals and the end token. The test has to stop on a shorter list, since the fixed
    // indexes below would run past its end.
    ASSERT_EQ(values.size(), 13u);
    EXPECT_EQ(values[0].integer, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so -2147483648 would
    // have a wider type.
    EXPECT_EQ(values[1].integer, -2147483647 - 1);
    EXPECT_EQ(values[2].integer, 5);
    // 32 ones fill the whole word, which as a signed value is -1.
    EXPECT_EQ(values[3].integer, -1);
    EXPECT_EQ(values[4].integer, 'a');
    EXPECT_EQ(values[5].integer, '\\');  // the byte after the quote, as the game's peers read it
    EXPECT_FLOAT_EQ(values[6].real, -0.25f);
    EXPECT_FLOAT_EQ(values[7].real, 5.0f);
    // A doubled backslash becomes one, and the unknown escape \q loses its backslash and leaves q.
    EXPECT_EQ(stringValue(values[8]), "a\tb\\q\n");
    // 256 wraps to 0. The explicit length keeps the leading NUL, where a plain C string would end.
    EXPECT_EQ(byteStringValue(values[9]), std::string("\x00\x01\x02\xFF\x00", 5));
    // Letters separate the numbers here and are not hex digits.
    EXPECT_EQ(byteStringValue(values[10]), "\x10\x06\x06");  // 48656 % 256, 6, 6
    EXPECT_EQ(byteStringValue(values[11]), "");
    EXPECT_EQ(values[12].kind, CaosTokenKind::End);
}

// Lines count newline tokens only (a lone CR is white space); columns count bytes from 1.
TEST(CaosLexer, PlacesEachTokenAtItsLineAndColumn) {
    const auto tokens = lexCaos("scrp 1\r\n\tdoif\r x\n  \"\xC3\xA9\" y", "test.cos");
    struct Place {
        std::string_view text;
        std::uint32_t line;
        std::uint32_t column;
    };
    const Place places[] = {{"scrp", 1, 1},         {"1", 1, 6}, {"doif", 2, 2}, {"x", 2, 8},
                            {"\"\xC3\xA9\"", 3, 3}, {"y", 3, 8}, {"", 3, 9}};
    std::size_t found = 0;
    for (const auto& token : tokens) {
        if (token.kind == CaosTokenKind::Whitespace || token.kind == CaosTokenKind::Newline) continue;
        // Keeps places from being indexed past its end when there are too many tokens; the count
        // after the loop catches too few.
        ASSERT_LT(found, std::size(places));
        EXPECT_EQ(token.text, places[found].text);
        EXPECT_EQ(token.line, places[found].line) << token.text;
        EXPECT_EQ(token.column, places[found].column) << token.text;
        ++found;
    }
    EXPECT_EQ(found, std::size(places));
}

TEST(CaosLexer, NamesEachFault) {
    struct FaultCase {
        std::string_view script;
        std::string_view message;
    };
    // Each script begins with its fault, so the first token is the one to check. A character in
    // valid UTF-8 is named by its code point, while the lone byte E9 is named as a byte.
    const FaultCase cases[] = {
        {"2147483648", "integer literal 2147483648 is out of range"},
        {"-2147483649", "integer literal -2147483649 is out of range"},
        {"%111111111111111111111111111111111",
         "binary literal %111111111111111111111111111111111 is out of range "
         "(more than 32 digits)"},
        {"\"abc", "unterminated string: no closing '\"' on this line"},
        {"\"abc\\", "unterminated string: no closing '\"' on this line"},
        {"[1 2", "unterminated byte string: no closing ']' on this line"},
        {"'ab'", "bad character literal: a quote needs one character and a closing quote"},
        {"1e5", "bad number: a number cannot run into letters (\"1\" starts one)"},
        {"%2", "bad binary number: '%' must be followed by the digits 0 and 1"},
        {"@", "unexpected character '@': CAOS has it only in strings and comments"},
        {"\xC3\xA9", "unexpected character U+00E9: CAOS has it only in strings and comments"},
        {"\xE9", "unexpected character byte 0xE9: CAOS has it only in strings and comments"},
        {std::string_view("\x1b", 1), "unexpected character U+001B: CAOS has it only in strings and comments"},
    };
    for (const auto& c : cases) {
        const auto tokens = lexCaos(c.script, "test.cos");
        ASSERT_EQ(tokens.front().kind, CaosTokenKind::Error) << c.script;
        EXPECT_EQ(lexErrorMessage(tokens.front()), c.message);
    }
}

TEST(CaosLexer, RefusesAScriptLargerThanTheCapBeforeLexingIt) {
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217, the size the message gives.
    const std::string large(MAX_CAOS_SIZE + 1, ' ');
    try {
        CaosLexer lexer(large, "big\x1b.cos");
        FAIL() << "a script over the cap was lexed";
    } catch (const CaosException& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "big\\x1b.cos: the script is 16777217 bytes, more than the 16 MiB a "
                  "script may be");
    }
    // Dropping one byte leaves exactly MAX_CAOS_SIZE, which must still be accepted.
    EXPECT_NO_THROW(CaosLexer(std::string_view(large).substr(1), "ok.cos"));
}

}  // namespace
}  // namespace ovicraft::caos
