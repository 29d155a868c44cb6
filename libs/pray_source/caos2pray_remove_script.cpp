/*
 * Looks at the first word of each CAOS line and uses it to switch the copying of whole lines into
 * the remove script on or off.
 */
#include "pray_source/caos2pray_remove_script.hpp"

namespace ovicraft::pray_source {

CaosFirstWord caosFirstWord(std::u32string_view line) {
    std::size_t at = line.find_first_not_of(U" \t");
    if (at == std::u32string_view::npos) return {};
    CaosFirstWord first{"", at + 1};
    for (; at < line.size(); ++at) {
        const char32_t c = line[at];
        if (c == U' ' || c == U'\t' || c == U',' || c == U'*' || c == U'\r' || c == U'\n') break;
        // Only ASCII words matter here; anything else cannot spell a command.
        if (c >= 0x80) return {};
        first.word.push_back(static_cast<char>(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c));
    }
    return first;
}

void RemoveScriptCollector::add(std::u32string_view line, std::size_t lineNumber) {
    const auto first = caosFirstWord(line);
    if (collecting_ && (first.word == "scrp" || first.word == "iscr")) collecting_ = false;
    if (first.word == "rscr") {
        collecting_ = true;
        // Later sections add their text but keep the first position.
        if (!start_) start_ = SourcePosition{lineNumber, first.column};
    }
    if (!collecting_) return;
    // Added before the `endm` test, so that line is kept, while `scrp` and `iscr` stop the copying
    // earlier and are left out.
    text_.append(line);
    if (first.word == "endm") collecting_ = false;
}

}  // namespace ovicraft::pray_source
