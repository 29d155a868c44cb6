#pragma once

#include <string>
#include <string_view>

#include "pray_source/pray_source.hpp"

namespace ovicraft::pray_source {

// The tokens of a PRAY source. Layout is free: spaces, tabs, line ends and `(- … -)` comments
// (which may span lines) only separate tokens. A CAOS2PRAY directive line has the same words and
// strings, and '=' in place of '@' and of comments.
struct SourceToken {
    enum class Kind {
        String,  // "…", escapes decoded: \n \r \t, and a backslash keeps the character after it
        Word,    // letters, digits, '-', '_' and '.': keywords, block types and integers
        At,      // @ (PRAY source)
        Equals,  // = (directive)
        End,
    };
    Kind kind = Kind::End;
    std::string text;  // UTF-8
    SourcePosition position;
    CompressionHint compression = CompressionHint::Default;  // from a hint comment just before it
};

enum class SourceDialect { PraySource, Directive };

class SourceLexer {
public:
    // `sourceName` names the source in messages; `start` is where `text` begins in it.
    SourceLexer(std::u32string_view text, std::string sourceName, SourceDialect dialect = SourceDialect::PraySource,
                SourcePosition start = {});

    // The next token; fails with PraySourceException on a character no token starts with, an
    // unterminated string or an unterminated comment.
    SourceToken next();

    // "NAME:LINE:COLUMN: message".
    std::string located(const SourcePosition& position, const std::string& message) const;

    // Where the next character is: just after the token `next` returned last.
    const SourcePosition& position() const { return position_; }

private:
    void skipLayout();
    void comment();
    SourceToken unhinted();
    char32_t advance();
    SourceToken string(SourcePosition start);
    SourceToken word(SourcePosition start);

    std::u32string_view text_;
    std::string sourceName_;
    SourceDialect dialect_;
    std::size_t at_ = 0;
    SourcePosition position_;
    CompressionHint hint_ = CompressionHint::Default;
};

}  // namespace ovicraft::pray_source
