/*
 * Collects a script's faults in a list instead of stopping at the first. One pass of CaosLexer
 * feeds two collectors: Error tokens become lexical messages and Word tokens drive a BlockTracker,
 * whose own faults are then merged with the lexical ones by position, under one cap.
 */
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

std::string unlistedText(std::string_view name, std::size_t unlisted) {
    return text::escapeNameForTerminal(name) + ": " + std::to_string(unlisted) + " more fault" +
           (unlisted == 1 ? "" : "s") + " not listed";
}

CaosFaults lexicalFaults(std::string_view text, std::string_view name) {
    CaosFaults faults;
    CaosLexer lexer(text, name);
    for (auto token = lexer.next(); token.kind != CaosTokenKind::End; token = lexer.next()) {
        if (token.kind == CaosTokenKind::Error) faults.add({token.line, token.column, lexErrorMessage(token)});
    }
    return faults;
}

CaosFaults checkCaos(std::string_view text, std::string_view name) {
    CaosFaults lexical;
    BlockTracker blocks;
    CaosLexer lexer(text, name);
    for (auto token = lexer.next(); token.kind != CaosTokenKind::End; token = lexer.next()) {
        if (token.kind == CaosTokenKind::Error) lexical.add({token.line, token.column, lexErrorMessage(token)});
        if (token.kind == CaosTokenKind::Word) blocks.word(token);
    }
    // Must run before faults() is read, since it adds the blocks left open.
    blocks.finish();
    // The two lists merged in the order of the text; the first ones listed, the rest counted.
    auto all = std::move(lexical.listed);
    all.insert(all.end(), blocks.faults().listed.begin(), blocks.faults().listed.end());
    // Faults at the same position keep the order they have here, lexical ones first.
    std::ranges::stable_sort(all, [](const CaosFault& a, const CaosFault& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    CaosFaults faults;
    // Starts from what the two lists already left out; add() then counts the overflow of the
    // merge: 800 lexical and 700 block faults listed make 1000 listed and 500 unlisted.
    faults.unlisted = lexical.unlisted + blocks.faults().unlisted;
    for (auto& fault : all) faults.add(std::move(fault));
    return faults;
}

}  // namespace ovicraft::caos
