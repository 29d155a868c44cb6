#include "caos/caos_formatter.hpp"

#include <algorithm>

#include "caos/block_tracker.hpp"
#include "caos/caos_checker.hpp"
#include "caos/caos_exception.hpp"
#include "caos/caos_lexer.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::caos {

namespace {

constexpr std::size_t MAX_OUTPUT_SIZE = 4 * MAX_CAOS_SIZE;

bool isDirective(const CaosToken& token) {
    return token.kind == CaosTokenKind::Comment && token.text.starts_with("*#");
}

// Writes a script token by token, holding only the white space it has not placed yet, so
// that a line of millions of tokens takes no more memory than a short one.
class Formatter {
public:
    explicit Formatter(std::string_view name) : name_(name) {}

    void token(const CaosToken& token) {
        if (token.kind == CaosTokenKind::Newline || token.kind == CaosTokenKind::End) {
            endLine(token.text);
        } else if (verbatim_) {
            append(token.text);
        } else if (token.kind == CaosTokenKind::Whitespace) {
            // Leading white space gives way to the indent; the rest waits to see whether the line ends.
            if (started_) pendingSpace_ = token.text;
        } else if (!started_) {
            startLine(token);
        } else {
            // A lone CR is white space to the game but may be a line end to an editor: kept.
            if (!pendingSpace_.empty())
                append(pendingSpace_.find('\r') == std::string_view::npos ? " " : pendingSpace_);
            pendingSpace_ = {};
            if (token.kind == CaosTokenKind::Word) blocks_.word(token);
            append(token.text);
        }
        atLineStart_ = token.kind == CaosTokenKind::Newline;
    }

    std::string take() { return std::move(out_); }

private:
    void startLine(const CaosToken& token) {
        started_ = true;
        previousBlank_ = false;
        // A "*#" line in column 1 is a directive: written exactly as it was.
        if (atLineStart_ && isDirective(token)) {
            verbatim_ = true;
            append(token.text);
            return;
        }
        auto level = token.kind == CaosTokenKind::Word ? blocks_.word(token) : blocks_.depth();
        level = std::min(level, MAX_INDENT_LEVEL);
        // Column 1 makes a "*#" comment a directive: one it was not, it must not become.
        if (level == 0 && isDirective(token)) level = 1;
        append(std::string(level * 4, ' '));
        append(token.text);
    }

    void endLine(std::string_view newline) {
        if (verbatim_) {
            append(newline);
        } else if (started_) {
            append(newline);  // trailing white space goes
        } else {
            // A blank line, kept once in a row.
            if (!previousBlank_) append(newline);
            previousBlank_ = true;
        }
        started_ = false;
        verbatim_ = false;
        pendingSpace_ = {};
    }

    void append(std::string_view text) {
        if (out_.size() + text.size() > MAX_OUTPUT_SIZE) {
            throw CaosException(text::escapeNameForTerminal(name_) + ": the formatted script would be larger than " +
                                std::to_string(MAX_OUTPUT_SIZE >> 20) + " MiB");
        }
        out_ += text;
    }

    std::string_view name_;
    BlockTracker blocks_;
    std::string out_;
    std::string_view pendingSpace_;
    bool atLineStart_ = true;
    bool started_ = false;   // the line has had a token other than white space
    bool verbatim_ = false;  // the line is a directive
    bool previousBlank_ = false;
};

}  // namespace

std::string formatCaos(std::string_view text, std::string_view name) {
    const auto faults = lexicalFaults(text, name);
    if (!faults.empty()) {
        std::string message;
        for (const auto& fault : faults.listed) message += (message.empty() ? "" : "\n") + faultText(name, fault);
        if (faults.unlisted > 0) message += "\n" + unlistedText(name, faults.unlisted);
        throw CaosException(message);
    }
    Formatter formatter(name);
    CaosLexer lexer(text, name);
    for (auto token = lexer.next();; token = lexer.next()) {
        formatter.token(token);
        if (token.kind == CaosTokenKind::End) return formatter.take();
    }
}

}  // namespace ovicraft::caos
