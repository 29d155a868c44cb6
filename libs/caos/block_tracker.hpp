#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "caos/caos_fault.hpp"
#include "caos/caos_token.hpp"

namespace ovicraft::caos {

// Follows the nesting of a script's blocks word by word, for the checker (its faults) and the
// formatter (each word's level). Sections (scrp … endm; rscr and iscr, which also end at the
// next section or at the end of the file) hold flow blocks: doif/elif/else/endi, enum esee
// etch epas econ … next, reps … repe, loop … untl|ever, subr … retn. A closer with no opener
// is a fault and changes nothing; a closer whose opener lies under other open blocks closes
// them too, each a fault. The depth never goes below 0. The open blocks are a list, never a
// recursion, however deep the script nests.
class BlockTracker {
public:
    // Takes a Word token (any case) and answers the level it sits at: an opener's level is the
    // one outside its block, a closer's too, and elif and else sit at their doif's level.
    std::size_t word(const CaosToken& token);

    // Reports the blocks still open at the end of the file (rscr and iscr may stay open).
    void finish();

    std::size_t depth() const { return open_.size(); }
    const CaosFaults& faults() const { return faults_; }

private:
    enum class Block : std::uint8_t { Section, Doif, Enum, Reps, Loop, Subr };
    // Twelve bytes: a script of nothing but openers keeps millions of these.
    struct Open {
        Block block;
        std::uint8_t keyword;  // the opener, as its place in the tracker's keyword table
        bool hadElse;
        std::uint32_t line;
        std::uint32_t column;
    };
    void push(Block block, std::string_view name, const CaosToken& token);
    static std::string_view nameOf(const Open& open);

    void sectionStart(const CaosToken& token, std::string_view name);
    void endm(const CaosToken& token);
    void close(const CaosToken& token, std::string_view name, Block block, std::string_view opened);
    std::size_t branch(const CaosToken& token, std::string_view name);
    void retn(const CaosToken& token);
    void closeFlowBlocks(const CaosToken& token, std::string_view before);
    // The innermost open `block` above the section, if any.
    std::ptrdiff_t find(Block block) const;
    void unclosedUpTo(std::size_t keep, const CaosToken& token, std::string_view before);
    void fault(const CaosToken& token, std::string message);

    std::vector<Open> open_;
    CaosFaults faults_;
    bool labelNext_ = false;
};

}  // namespace ovicraft::caos
