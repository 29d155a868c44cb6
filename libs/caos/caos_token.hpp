#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovicraft::caos {

enum class CaosTokenKind : std::uint8_t {
    Comment,     // '*' to the end of the line: "*# directives" and "**CAOS2PRAY" too
    Newline,     // LF or CR LF
    Whitespace,  // spaces, tabs, and CRs not followed by LF
    Float,
    Integer,
    Binary,      // %0101
    String,      // "…"
    ByteString,  // […]
    Char,        // 'a', '\n'
    Comma,
    Word,   // commands, variables, labels, and the operators <> <= >= < > =
    Error,  // a fault; `error` says which
    End,
};

enum class CaosLexError : std::uint8_t {
    None,
    UnterminatedString,
    UnterminatedByteString,
    BadChar,                // a quote not followed by one character (or a backslash and one) and a quote
    NumberRunsIntoLetters,  // the digit of "1e5" or "0x1F"
    BadBinary,              // a '%' not followed by 0 or 1
    IntegerOutOfRange,
    BinaryOutOfRange,  // more than 32 binary digits
    FloatOutOfRange,
    UnexpectedCharacter,  // a character (or, outside valid UTF-8, a byte) the language does not have
};

// One token. `text` is the token's exact bytes in the lexed script, so that the script can be
// written back byte for byte; it views the caller's buffer.
struct CaosToken {
    CaosTokenKind kind = CaosTokenKind::End;
    std::string_view text;
    std::uint32_t line = 1;    // from 1, counting newline tokens
    std::uint32_t column = 1;  // from 1, in bytes
    std::int32_t integer = 0;  // Integer and Binary: the value; Char: the code of the byte after the quote
    float real = 0;            // Float
    CaosLexError error = CaosLexError::None;
};

// What is wrong with an Error token, without its position: "unterminated string".
std::string lexErrorMessage(const CaosToken& token);

}  // namespace ovicraft::caos
