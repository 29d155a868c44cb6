/*
 * Cuts a script into tokens that are views of its text, and decodes string bodies on request.
 * next() picks a rule from the first byte or two and hands the longer forms to a helper; they all
 * end in make(), the one place where the position, line and column move, with fail() as its
 * variant for Error tokens. Escapes and byte values are not decoded while lexing: stringValue and
 * byteStringValue do that later from the token's text.
 */
#include "caos/caos_lexer.hpp"

#include <charconv>
#include <span>

#include "caos/caos_exception.hpp"
#include "text/hex_text.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::caos {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The signs belong to a word once it has begun, so "a-1" is one Word and not a word and a number.
bool isWordTail(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '-' || c == ':' || c == '+' || c == '#' || c == '!' ||
           c == '*';
}

// `from` counts from the start of `text`, not from the lexer's position; at the end of the text
// the run is 0.
std::size_t digitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - from;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t utf8Length(std::string_view text, char32_t& codePoint) {
    // `text` must hold at least one byte. ASCII gives 0 as well, which unexpected() turns into a
    // token of one byte.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Refuses overlong forms and surrogates that the lead byte lets through: E0 80 80 decodes to
    // 0, below the minimum 0x800, and ED A0 80 decodes to 0xD800.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

std::string shownCharacter(std::string_view text) {
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= 0x21 && c < 0x7F) return std::string("'") + text[0] + "'";
    if (c < 0x80) return text::codePointName(c);
    char32_t codePoint = 0;
    // The sequence must fill the whole token; a stray byte gives length 0 and is shown in
    // hexadecimal instead.
    if (utf8Length(text, codePoint) == text.size()) return text::codePointName(codePoint);
    return "byte 0x" +
           text::hexOf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), 1), text::HexCase::Upper);
}

}  // namespace

// Script text reaches a message only through the escaping helpers or shownCharacter, so control
// bytes are not copied raw into it.
std::string lexErrorMessage(const CaosToken& token) {
    switch (token.error) {
        case CaosLexError::None: return "no fault";
        case CaosLexError::UnterminatedString: return "unterminated string: no closing '\"' on this line";
        case CaosLexError::UnterminatedByteString: return "unterminated byte string: no closing ']' on this line";
        case CaosLexError::BadChar: return "bad character literal: a quote needs one character and a closing quote";
        case CaosLexError::NumberRunsIntoLetters:
            return "bad number: a number cannot run into letters (" + text::quotedForTerminal(token.text) +
                   " starts one)";
        case CaosLexError::BadBinary: return "bad binary number: '%' must be followed by the digits 0 and 1";
        case CaosLexError::IntegerOutOfRange:
            return "integer literal " + text::escapeForTerminal(token.text) + " is out of range";
        case CaosLexError::BinaryOutOfRange:
            return "binary literal " + text::escapeForTerminal(token.text) + " is out of range (more than 32 digits)";
        case CaosLexError::FloatOutOfRange:
            return "float literal " + text::escapeForTerminal(token.text) + " is out of range";
        case CaosLexError::UnexpectedCharacter:
            return "unexpected character " + shownCharacter(token.text) + ": CAOS has it only in strings and comments";
    }
    return "unknown fault";
}

// A script of exactly MAX_CAOS_SIZE passes. The limit also keeps the lexer's 32-bit line and
// column from overflowing.
void checkCaosSize(std::uint64_t size, std::string_view name) {
    if (size > MAX_CAOS_SIZE) {
        throw CaosException(text::escapeNameForTerminal(name) + ": the script is " + std::to_string(size) +
                            " bytes, more than the " + std::to_string(MAX_CAOS_SIZE >> 20) + " MiB a script may be");
    }
}

CaosLexer::CaosLexer(std::string_view text, std::string_view name) : text_(text) { checkCaosSize(text.size(), name); }

// The token takes the line and column of its first byte, before they advance. Columns count bytes,
// so a two-byte character in a string moves the column by 2. Other kinds must not contain an LF,
// or line_ would fall behind.
CaosToken CaosLexer::make(CaosTokenKind kind, std::size_t length) {
    CaosToken token{kind, text_.substr(pos_, length), line_, column_};
    pos_ += length;
    if (kind == CaosTokenKind::Newline) {
        ++line_;
        column_ = 1;
    } else {
        column_ += static_cast<std::uint32_t>(length);
    }
    return token;
}

// `length` is how much the lexer skips: the next token starts right after it, so a short length
// lets the rest be lexed normally.
CaosToken CaosLexer::fail(CaosLexError error, std::size_t length) {
    auto token = make(CaosTokenKind::Error, length);
    token.error = error;
    return token;
}

CaosToken CaosLexer::next() {
    // The empty view still points at the end of the text, and since nothing moves, further calls
    // give the same token.
    if (pos_ >= text_.size()) return CaosToken{CaosTokenKind::End, text_.substr(text_.size()), line_, column_};
    const char c = at(0);
    if (c == '*') {
        // at() gives '\0' past the end, so has() is what tells the end from a NUL byte in the
        // script. A lone CR stays in the comment; the CR of a CR LF is left for the Newline token.
        std::size_t length = 1;
        while (has(length) && at(length) != '\n' && !(at(length) == '\r' && at(length + 1) == '\n')) ++length;
        return make(CaosTokenKind::Comment, length);
    }
    if (c == '\n') return make(CaosTokenKind::Newline, 1);
    if (c == '\r' && at(1) == '\n') return make(CaosTokenKind::Newline, 2);
    if (c == ' ' || c == '\t' || c == '\r') {
        std::size_t length = 1;
        while (has(length) &&
               (at(length) == ' ' || at(length) == '\t' || (at(length) == '\r' && at(length + 1) != '\n')))
            ++length;
        return make(CaosTokenKind::Whitespace, length);
    }
    if (isDigit(c) || c == '.' || c == '-') {
        auto token = number();
        // A '-' or '.' with no digit to follow comes back as End and falls through to
        // unexpected(); real End was already handled above.
        if (token.kind != CaosTokenKind::End) return token;
    }
    if (c == '%') {
        // Only the '%' is skipped: "%2" gives an Error token and then the integer 2.
        if (at(1) != '0' && at(1) != '1') return fail(CaosLexError::BadBinary, 1);
        std::size_t length = 1;
        std::uint64_t value = 0;
        while (has(length) && (at(length) == '0' || at(length) == '1')) {
            // The mask keeps the value bounded on a run of any length; the digit count below
            // decides the range, so leading zeros count too.
            value = ((value << 1) | static_cast<std::uint64_t>(at(length) - '0')) & 0x1FFFFFFFFull;
            ++length;
        }
        if (length - 1 > 32) return fail(CaosLexError::BinaryOutOfRange, length);
        auto token = make(CaosTokenKind::Binary, length);
        // The 32 bits are taken as two's complement: "%101" is 5, and 32 ones are -1.
        token.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return token;
    }
    if (c == '"') return stringToken();
    if (c == '[') return byteString();
    if (c == '\'') return charToken();
    if (c == ',') return make(CaosTokenKind::Comma, 1);
    // The two-character operators come first, or "<=" would split into "<" and "=".
    if (c == '<' && (at(1) == '>' || at(1) == '=')) return make(CaosTokenKind::Word, 2);
    if (c == '>' && at(1) == '=') return make(CaosTokenKind::Word, 2);
    if (c == '<' || c == '>' || c == '=') return make(CaosTokenKind::Word, 1);
    if (isLetter(c) || (c == '_' && isLetter(at(1)))) {
        std::size_t length = 1;
        while (has(length) && isWordTail(at(length))) ++length;
        return make(CaosTokenKind::Word, length);
    }
    return unexpected();
}

// A float or an integer at the current position; an End token when neither starts here.
CaosToken CaosLexer::number() {
    const bool negative = at(0) == '-';
    const std::size_t digitsFrom = negative ? 1 : 0;
    std::size_t length = 0;
    bool isFloat = false;
    if (at(digitsFrom) == '.' && isDigit(at(digitsFrom + 1))) {
        length = digitsFrom + 1 + digitRun(text_, pos_ + digitsFrom + 1);
        // For an unsigned number only the character after the first digit is tested: "1a" is a
        // fault, while "12a" gives the integer 12 and the word "a".
        isFloat = true;
    } else if (isDigit(at(digitsFrom)) && (negative || !isLetter(at(1)))) {
        length = digitsFrom + digitRun(text_, pos_ + digitsFrom);
        if (at(length) == '.') {
            // The digits after the point may be missing, and a second point ends the number:
            // "1.2.3" is the float 1.2 and then the float .3.
            length += 1 + digitRun(text_, pos_ + length + 1);
            isFloat = true;
        }
    } else if (isDigit(at(0))) {
        return fail(CaosLexError::NumberRunsIntoLetters, 1);
    } else {
        return CaosToken{};
    }
    const auto text = text_.substr(pos_, length);
    if (isFloat) {
        // from_chars wants a digit after the point ("5." is five).
        std::string digits(text);
        if (digits.back() == '.') digits += '0';
        float value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            return fail(CaosLexError::FloatOutOfRange, length);
        }
        auto token = make(CaosTokenKind::Float, length);
        token.real = value;
        return token;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The minus sign is part of the parsed text, so -2147483648 is accepted while 2147483648 is
    // out of range.
    if (error != std::errc() || end != text.data() + text.size()) return fail(CaosLexError::IntegerOutOfRange, length);
    auto token = make(CaosTokenKind::Integer, length);
    token.integer = value;
    return token;
}

// A backslash keeps the byte after it, but never a line end: a string stays on its line.
CaosToken CaosLexer::stringToken() {
    std::size_t length = 1;
    while (has(length) && at(length) != '"') {
        // Stops before the line end, so that the next call returns it as a Newline and the line
        // count stays right.
        if (at(length) == '\n' || at(length) == '\r') return fail(CaosLexError::UnterminatedString, length);
        if (at(length) == '\\') {
            if (!has(length + 1) || at(length + 1) == '\n' || at(length + 1) == '\r') {
                return fail(CaosLexError::UnterminatedString, length + 1);
            }
            // Steps over the escaped byte, so that \" does not close the string.
            ++length;
        }
        ++length;
    }
    if (!has(length)) return fail(CaosLexError::UnterminatedString, length);
    return make(CaosTokenKind::String, length + 1);
}

// The body is not checked and has no escapes: the first ']' on the line closes it.
CaosToken CaosLexer::byteString() {
    std::size_t length = 1;
    while (has(length) && at(length) != ']') {
        if (at(length) == '\n' || at(length) == '\r') return fail(CaosLexError::UnterminatedByteString, length);
        ++length;
    }
    if (!has(length)) return fail(CaosLexError::UnterminatedByteString, length);
    return make(CaosTokenKind::ByteString, length + 1);
}

// 'a' or '\a': the value is the byte after the opening quote (a backslash for an escaped one).
CaosToken CaosLexer::charToken() {
    const std::size_t body = at(1) == '\\' ? 2 : 1;
    const auto isCharacter = [](char c) { return c != '\n' && c != '\r'; };
    // The character may itself be a quote, so ''' is valid. On a fault just the opening quote is
    // skipped and the rest is lexed afresh.
    if (!has(body + 1) || !isCharacter(at(body)) || at(body + 1) != '\'') {
        return fail(CaosLexError::BadChar, 1);
    }
    auto token = make(CaosTokenKind::Char, body + 2);
    // The cast keeps bytes above 0x7F positive, as 128 to 255.
    token.integer = static_cast<unsigned char>(token.text[1]);
    return token;
}

// A character of valid UTF-8 is one Error token, so that "é" is reported once, not per byte.
CaosToken CaosLexer::unexpected() {
    char32_t codePoint = 0;
    const auto length = utf8Length(text_.substr(pos_), codePoint);
    // The length must be at least 1, or next() would stay on the same byte forever.
    return fail(CaosLexError::UnexpectedCharacter, length == 0 ? 1 : length);
}

std::vector<CaosToken> lexCaos(std::string_view text, std::string_view name) {
    CaosLexer lexer(text, name);
    std::vector<CaosToken> tokens;
    do {
        tokens.push_back(lexer.next());
    } while (tokens.back().kind != CaosTokenKind::End);
    return tokens;
}

std::string stringValue(const CaosToken& token) {
    std::string value;
    // Drops the two delimiters. The token's text must not be empty, because substr throws when
    // asked to start past the end.
    const auto body = token.text.substr(1, token.text.size() >= 2 ? token.text.size() - 2 : 0);
    for (std::size_t k = 0; k < body.size(); ++k) {
        char c = body[k];
        if (c == '\\' && k + 1 < body.size()) {
            // Taking both bytes at once keeps pairs apart: \\n is a backslash and then the letter
            // n, not a line feed.
            c = body[++k];
            if (c == 'n') c = '\n';
            if (c == 'r') c = '\r';
            if (c == 't') c = '\t';
        }
        value += c;
    }
    return value;
}

std::string byteStringValue(const CaosToken& token) {
    std::string bytes;
    bool inNumber = false;
    unsigned value = 0;
    for (const char c : token.text.substr(1, token.text.size() >= 2 ? token.text.size() - 2 : 0)) {
        if (isDigit(c)) {
            // Reducing at each digit avoids overflow on long runs: 300 goes 3, 30, 44.
            value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
            inNumber = true;
        } else if (inNumber) {
            // A byte is written when its run of digits ends, so several separators in a row add
            // nothing and "[1  2]" is two bytes.
            bytes += static_cast<char>(value);
            value = 0;
            inNumber = false;
        }
    }
    // The last number has no separator after it, as the closing bracket was cut off.
    if (inNumber) bytes += static_cast<char>(value);
    return bytes;
}

}  // namespace ovicraft::caos
