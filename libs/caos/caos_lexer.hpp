#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "caos/caos_token.hpp"

namespace ovicraft::caos {

// Scripts larger than this are refused before they are lexed: real ones are a few hundred KiB.
inline constexpr std::size_t MAX_CAOS_SIZE = std::size_t{16} << 20;

// Throws CaosException naming `name` when a script of `size` bytes is larger than MAX_CAOS_SIZE;
// a reader calls it before it reads the script.
void checkCaosSize(std::uint64_t size, std::string_view name);

// Tokens of a CAOS script, one at a time, so that a large script is never held twice.
// At each position the rules are tried in this order: comment, newline, whitespace, float,
// integer, binary, string, byte string, char, comma, operator, word; any other character is an
// Error token. A fault never stops the lexer: it goes on after the Error token.
class CaosLexer {
public:
    // `text` must outlive the lexer and its tokens; throws CaosException (checkCaosSize) when too large.
    CaosLexer(std::string_view text, std::string_view name);

    // The next token; End (at the end of the text) again and again once there.
    CaosToken next();

private:
    CaosToken make(CaosTokenKind kind, std::size_t length);
    CaosToken fail(CaosLexError error, std::size_t length);
    CaosToken number();
    CaosToken stringToken();
    CaosToken byteString();
    CaosToken charToken();
    CaosToken unexpected();
    char at(std::size_t offset) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }
    bool has(std::size_t offset) const { return pos_ + offset < text_.size(); }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;
};

// Every token up to and including End.
std::vector<CaosToken> lexCaos(std::string_view text, std::string_view name);

// The decoded value of a String token: "\n" LF, "\r" CR, "\t" TAB, and a backslash keeps the
// byte after it.
std::string stringValue(const CaosToken& token);

// The bytes of a ByteString token: each run of decimal digits is one byte, modulo 256; anything
// else separates them.
std::string byteStringValue(const CaosToken& token);

}  // namespace ovicraft::caos
