#include "caos/caos_formatter.hpp"

#include <algorithm>
#include <vector>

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

class Formatter {
public:
    explicit Formatter(std::string_view name) : name_(name) {}

    // One line's tokens (without its newline) and its newline (empty for the last line).
    void line(const std::vector<CaosToken>& tokens, std::string_view newline) {
        const auto first = std::ranges::find_if(
            tokens, [](const CaosToken& token) { return token.kind != CaosTokenKind::Whitespace; });
        if (first == tokens.end()) {
            if (!previousBlank_ && !newline.empty()) append(newline);
            previousBlank_ = true;
            return;
        }
        previousBlank_ = false;
        if (first == tokens.begin() && isDirective(*first)) {
            for (const auto& token : tokens) append(token.text);
            append(newline);
            return;
        }
        std::string body;
        std::size_t level = blocks_.depth();
        for (auto it = first; it != tokens.end(); ++it) {
            if (it->kind == CaosTokenKind::Whitespace) {
                // Trailing white space goes. A lone CR is white space to the game but may be a line
                // end to an editor: kept.
                if (it + 1 != tokens.end()) body += it->text.find('\r') == std::string_view::npos ? " " : it->text;
                continue;
            }
            const auto wordLevel = it->kind == CaosTokenKind::Word ? blocks_.word(*it) : blocks_.depth();
            if (it == first) level = wordLevel;
            body += it->text;
        }
        level = std::min(level, MAX_INDENT_LEVEL);
        // Column 1 makes a "*#" comment a directive: one it was not, it must not become.
        if (level == 0 && isDirective(*first)) level = 1;
        append(std::string(level * 4, ' '));
        append(body);
        append(newline);
    }

    std::string take() { return std::move(out_); }

private:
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
    bool previousBlank_ = false;
};

}  // namespace

std::string formatCaos(std::string_view text, std::string_view name) {
    const auto faults = lexicalFaults(text, name);
    if (!faults.empty()) {
        std::string message;
        for (const auto& fault : faults) message += (message.empty() ? "" : "\n") + faultText(name, fault);
        throw CaosException(message);
    }
    Formatter formatter(name);
    CaosLexer lexer(text, name);
    std::vector<CaosToken> tokens;
    for (auto token = lexer.next();; token = lexer.next()) {
        if (token.kind == CaosTokenKind::Newline || token.kind == CaosTokenKind::End) {
            formatter.line(tokens, token.text);
            tokens.clear();
            if (token.kind == CaosTokenKind::End) break;
        } else {
            tokens.push_back(token);
        }
    }
    return formatter.take();
}

}  // namespace ovicraft::caos
