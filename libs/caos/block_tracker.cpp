/*
 * Checks that the blocks of a script are properly nested, one token at a time. word() recognises
 * the keywords and keeps a stack of open blocks: openers are pushed, closers search for their
 * partner, and whatever lies above it is reported and dropped so that checking can go on. A
 * section, when there is one, is always the bottom entry, since sectionStart empties the stack
 * before pushing it. Tokens must arrive in source order, with finish() after the last one to
 * report what is still open.
 */
#include "caos/block_tracker.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace ovicraft::caos {

namespace {

// Every word the tracker acts on, in lower case; the names it keeps point here.
constexpr std::array<std::string_view, 22> KEYWORDS{"scrp", "rscr", "iscr", "endm", "doif", "elif", "else", "endi",
                                                    "enum", "esee", "etch", "epas", "econ", "next", "reps", "repe",
                                                    "loop", "untl", "ever", "subr", "retn", "gsub"};

// The keyword the word spells in any case, or an empty view.
std::string_view keywordOf(std::string_view word) {
    // Every keyword has four letters, so other words leave before a string is built.
    if (word.size() != 4) return {};
    std::string lower(word);
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto it = std::ranges::find(KEYWORDS, lower);
    // The result views the table's own literal, not `lower`, which is gone once the function
    // returns.
    return it == KEYWORDS.end() ? std::string_view{} : *it;
}

std::string opened(std::string_view name, std::uint32_t line) {
    return std::string(name) + " at line " + std::to_string(line);
}

}  // namespace

std::string_view BlockTracker::nameOf(const Open& open) { return KEYWORDS[open.keyword]; }

// The entry stores the keyword's position in KEYWORDS, which nameOf turns back into text. `name`
// must be one of those words: for any other, the search would give 22, one past the last entry.
void BlockTracker::push(Block block, std::string_view name, const CaosToken& token) {
    const auto keyword = static_cast<std::uint8_t>(std::ranges::find(KEYWORDS, name) - KEYWORDS.begin());
    open_.push_back({block, keyword, false, token.line, token.column});
}

void BlockTracker::fault(const CaosToken& token, std::string message) {
    faults_.add({token.line, token.column, std::move(message)});
}

// Searches from the innermost block outwards and returns its index, or -1. Reaching the section
// ends the search, so asking for Block::Section itself would give -1 too.
std::ptrdiff_t BlockTracker::find(Block block) const {
    for (auto k = static_cast<std::ptrdiff_t>(open_.size()) - 1; k >= 0; --k) {
        const auto& entry = open_[static_cast<std::size_t>(k)];
        if (entry.block == Block::Section) break;
        if (entry.block == block) return k;
    }
    return -1;
}

// Closes the blocks above the first `keep`, innermost first, each a fault.
void BlockTracker::unclosedUpTo(std::size_t keep, const CaosToken& token, std::string_view before) {
    while (open_.size() > keep) {
        const auto& entry = open_.back();
        // The fault is placed at the word that forced the closing, while its text gives the line
        // of the block left open.
        fault(token, opened(nameOf(entry), entry.line) + " is not closed before " + std::string(before));
        open_.pop_back();
    }
}

void BlockTracker::closeFlowBlocks(const CaosToken& token, std::string_view before) {
    const bool inSection = !open_.empty() && open_.front().block == Block::Section;
    // Keeping one entry spares the section itself; blocks opened outside a section are all closed.
    unclosedUpTo(inSection ? 1 : 0, token, before);
}

void BlockTracker::sectionStart(const CaosToken& token, std::string_view name) {
    closeFlowBlocks(token, name);
    // rscr and iscr end where the next section starts; only scrp needs its endm.
    if (!open_.empty()) {
        // At most the section is left here, so front() is the section's own entry. An open scrp is
        // reported; rscr and iscr fall to the clear() below without a fault.
        if (nameOf(open_.front()) == "scrp") unclosedUpTo(0, token, name);
        open_.clear();
    }
    push(Block::Section, name, token);
}

void BlockTracker::endm(const CaosToken& token) {
    // With the flow blocks gone, the stack holds either just the section or nothing, and the
    // latter means this endm has no partner.
    closeFlowBlocks(token, "endm");
    if (open_.empty()) {
        fault(token, "endm without scrp, rscr or iscr");
        return;
    }
    open_.clear();
}

void BlockTracker::close(const CaosToken& token, std::string_view name, Block block, std::string_view openers) {
    const auto at = find(block);
    if (at < 0) {
        fault(token, std::string(name) + " without " + std::string(openers));
        // The stack stays as it was, so a stray endi inside a reps does not close the reps.
        return;
    }
    // Leaves the matching block on top for the pop. With doif at index 1 and an unclosed reps at
    // index 2, endi keeps two entries, reports the reps, then pops the doif.
    unclosedUpTo(static_cast<std::size_t>(at) + 1, token, name);
    open_.pop_back();
}

std::size_t BlockTracker::branch(const CaosToken& token, std::string_view name) {
    const auto at = find(Block::Doif);
    if (at < 0) {
        fault(token, std::string(name) + " without doif");
        return depth();
    }
    unclosedUpTo(static_cast<std::size_t>(at) + 1, token, name);
    auto& doif = open_.back();
    // The fault does not stop the branch: the doif stays open and still needs its endi. Only an
    // else sets hadElse, so a chain of elif words before it raises nothing.
    if (doif.hadElse) fault(token, std::string(name) + " after the else of " + opened("doif", doif.line));
    if (name == "else") doif.hadElse = true;
    // The doif is on top and remains open, so one less than the depth puts elif and else level
    // with their doif.
    return depth() - 1;
}

// A retn inside a doif (or any block) within a subr returns early; it closes a subr only
// when the subr is the innermost open block.
void BlockTracker::retn(const CaosToken& token) {
    if (!open_.empty() && open_.back().block == Block::Subr) {
        open_.pop_back();
    } else if (find(Block::Subr) < 0) {
        fault(token, "retn without subr");
    }
}

std::size_t BlockTracker::word(const CaosToken& token) {
    const auto level = depth();
    // A label is a name, whatever it spells.
    if (labelNext_) {
        // The flag covers exactly one token, so in "subr next" the second word closes no enum.
        labelNext_ = false;
        return level;
    }
    const auto name = keywordOf(token.text);
    if (name == "scrp" || name == "rscr" || name == "iscr") {
        sectionStart(token, name);
        return 0;
    }
    if (name == "elif" || name == "else") return branch(token, name);
    if (name == "endm") {
        endm(token);
    } else if (name == "doif") {
        push(Block::Doif, name, token);
    } else if (name == "enum" || name == "esee" || name == "etch" || name == "epas" || name == "econ") {
        push(Block::Enum, name, token);
    } else if (name == "reps") {
        push(Block::Reps, name, token);
    } else if (name == "loop") {
        push(Block::Loop, name, token);
    } else if (name == "subr" || name == "gsub") {
        // gsub opens no block, but like subr it is followed by a label.
        if (name == "subr") push(Block::Subr, name, token);
        labelNext_ = true;
    } else if (name == "endi") {
        close(token, name, Block::Doif, "doif");
    } else if (name == "next") {
        close(token, name, Block::Enum, "enum, esee, etch, epas or econ");
    } else if (name == "repe") {
        close(token, name, Block::Reps, "reps");
    } else if (name == "untl" || name == "ever") {
        close(token, name, Block::Loop, "loop");
    } else if (name == "retn") {
        retn(token);
    }
    // An opener sits outside its block, a closer outside the block it closed.
    return std::min(level, depth());
}

// No later token exists to carry the fault, so each is placed at the block's opening word,
// outermost first. rscr and iscr may run to the end of the file and are passed over, but blocks
// left open inside them are still reported.
void BlockTracker::finish() {
    for (const auto& entry : open_) {
        if (nameOf(entry) == "rscr" || nameOf(entry) == "iscr") continue;
        faults_.add({entry.line, entry.column,
                     opened(nameOf(entry), entry.line) + " is not closed before the end of the file"});
    }
    open_.clear();
}

}  // namespace ovicraft::caos
