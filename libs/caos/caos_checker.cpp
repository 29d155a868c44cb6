#include "caos/caos_checker.hpp"

#include <algorithm>

#include "caos/block_tracker.hpp"
#include "caos/caos_lexer.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::caos {

std::string faultText(std::string_view name, const CaosFault& fault) {
    return text::escapeNameForTerminal(name) + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) +
           ": " + fault.message;
}

std::vector<CaosFault> lexicalFaults(std::string_view text, std::string_view name) {
    std::vector<CaosFault> faults;
    CaosLexer lexer(text, name);
    for (auto token = lexer.next(); token.kind != CaosTokenKind::End; token = lexer.next()) {
        if (token.kind == CaosTokenKind::Error) faults.push_back({token.line, token.column, lexErrorMessage(token)});
    }
    return faults;
}

std::vector<CaosFault> checkCaos(std::string_view text, std::string_view name) {
    std::vector<CaosFault> faults;
    BlockTracker blocks;
    CaosLexer lexer(text, name);
    for (auto token = lexer.next(); token.kind != CaosTokenKind::End; token = lexer.next()) {
        if (token.kind == CaosTokenKind::Error) faults.push_back({token.line, token.column, lexErrorMessage(token)});
        if (token.kind == CaosTokenKind::Word) blocks.word(token);
    }
    blocks.finish();
    faults.insert(faults.end(), blocks.faults().begin(), blocks.faults().end());
    std::ranges::stable_sort(faults, [](const CaosFault& a, const CaosFault& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return faults;
}

}  // namespace ovicraft::caos
