/*
 * Turns decoded text into tokens, one for each call of next, and records the line and column where
 * each starts. next skips layout and comments, reads one token chosen by its first character, and
 * attaches the compression hint found on the way. Characters are consumed through advance alone,
 * so that the index and the position move together. The text is held as a view and must outlive
 * the lexer.
 */
#include "pray_source/source_lexer.hpp"

#include <utility>

#include "bytes/utf8.hpp"
#include "pray_source/pray_source_exception.hpp"
#include "text/hex_text.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::pray_source {

namespace {

bool isWordCharacter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_' ||
           c == U'.';
}

// A character as a message shows it: printable ASCII as itself, anything else as U+XXXX.
std::string shown(char32_t c) {
    if (c >= 0x21 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    return text::codePointName(c);
}

bool isLayout(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }

std::u32string_view trimmedLayout(std::u32string_view text) {
    while (!text.empty() && isLayout(text.front())) text.remove_prefix(1);
    while (!text.empty() && isLayout(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

SourceLexer::SourceLexer(std::u32string_view text, std::string sourceName, SourceDialect dialect, SourcePosition start)
    : text_(text), sourceName_(std::move(sourceName)), dialect_(dialect), position_(start) {}

std::string SourceLexer::located(const SourcePosition& position, const std::string& message) const {
    return text::escapeNameForTerminal(sourceName_) + ":" + std::to_string(position.line) + ":" +
           std::to_string(position.column) + ": " + message;
}

// Line ends are LF and CR LF; a CR alone is a space.
char32_t SourceLexer::advance() {
    // Needs at_ to be inside the text; the callers check that first. A tab counts as one column.
    const char32_t c = text_[at_++];
    if (c == U'\n') {
        ++position_.line;
        position_.column = 1;
    } else {
        ++position_.column;
    }
    return c;
}

void SourceLexer::skipLayout() {
    while (at_ < text_.size()) {
        const char32_t c = text_[at_];
        if (isLayout(c)) {
            advance();
        } else if (c == U'(' && dialect_ == SourceDialect::PraySource && at_ + 1 < text_.size() &&
                   text_[at_ + 1] == U'-') {
            // Only a PRAY source has comments; in a directive the '(' is left in place and
            // unhinted fails on it.
            comment();
        } else {
            return;
        }
    }
}

void SourceLexer::comment() {
    const auto start = position_;
    advance();
    advance();
    const auto bodyStart = at_;
    // The end needs both characters, so a single last character is consumed as body, and the next
    // pass throws with the place of the opening.
    while (!(at_ + 1 < text_.size() && text_[at_] == U'-' && text_[at_ + 1] == U')')) {
        if (at_ >= text_.size()) throw PraySourceException(located(start, "the comment is never closed with '-)'"));
        advance();
    }
    const auto body = trimmedLayout(text_.substr(bodyStart, at_ - bodyStart));
    // The whole trimmed body must match: "(-ovicraft: stored-)" is a hint, "(- ovicraft: stored
    // now -)" is not. Other comments leave hint_ as it is, so of several hints before one token
    // the last wins.
    if (body == U"ovicraft: stored") hint_ = CompressionHint::Stored;
    if (body == U"ovicraft: compressed") hint_ = CompressionHint::Compressed;
    advance();
    advance();
}

SourceToken SourceLexer::next() {
    // Reset for each token, so that a hint reaches only the token that follows its comment.
    hint_ = CompressionHint::Default;
    skipLayout();
    auto token = unhinted();
    token.compression = hint_;
    return token;
}

SourceToken SourceLexer::unhinted() {
    const auto start = position_;
    // Nothing is consumed at the end, so further calls return End again.
    if (at_ >= text_.size()) return {SourceToken::Kind::End, "", start};
    const char32_t c = text_[at_];
    if (c == U'"') return string(start);
    if (c == U'@' && dialect_ == SourceDialect::PraySource) {
        advance();
        return {SourceToken::Kind::At, "@", start};
    }
    if (c == U'=' && dialect_ == SourceDialect::Directive) {
        advance();
        return {SourceToken::Kind::Equals, "=", start};
    }
    if (isWordCharacter(c)) return word(start);
    throw PraySourceException(located(start, "unexpected character " + shown(c)));
}

SourceToken SourceLexer::string(SourcePosition start) {
    advance();  // the opening quote
    std::string value;
    while (true) {
        if (at_ >= text_.size()) throw PraySourceException(located(start, "the string is never closed with '\"'"));
        char32_t c = advance();
        // Tested before an escape is decoded, so that a quote after a backslash is added to the
        // value and does not end the string.
        if (c == U'"') break;
        if (c == U'\\') {
            if (at_ >= text_.size()) throw PraySourceException(located(start, "the string is never closed with '\"'"));
            c = advance();
            if (c == U'n')
                c = U'\n';
            else if (c == U'r')
                c = U'\r';
            else if (c == U't')
                c = U'\t';
        }
        bytes::appendUtf8(value, c);
    }
    return {SourceToken::Kind::String, std::move(value), start};
}

SourceToken SourceLexer::word(SourcePosition start) {
    // Word characters are ASCII, so the cast to char below loses nothing and the size in bytes is
    // the number of characters.
    std::string value;
    while (at_ < text_.size() && isWordCharacter(text_[at_])) value.push_back(static_cast<char>(advance()));
    return {SourceToken::Kind::Word, std::move(value), start};
}

}  // namespace ovicraft::pray_source
