#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pray_source/pray_source.hpp"

namespace ovicraft::pray_source {

// The remove script of a CAOS2PRAY script: every `rscr` section, joined in order. A section
// starts at a line whose first word is `rscr` and takes each line up to and including the next
// `endm` line, or up to the end of the script; a `scrp` or `iscr` line ends it without being
// taken, so an unterminated remove script never swallows the script after it.
class RemoveScriptCollector {
public:
    // One CAOS line (not a directive), with its line end as the file has it.
    void add(std::u32string_view line, std::size_t lineNumber);

    // Where the first section's `rscr` is.
    const std::optional<SourcePosition>& start() const { return start_; }
    const std::u32string& text() const { return text_; }

private:
    std::u32string text_;
    std::optional<SourcePosition> start_;
    bool collecting_ = false;
};

// The first word of a CAOS line in lower case, and its column: letters up to white space, a
// comma, a '*' comment or the line end. Empty on a blank line and on a line that is a comment.
struct CaosFirstWord {
    std::string word;
    std::size_t column = 1;
};
CaosFirstWord caosFirstWord(std::u32string_view line);

}  // namespace ovicraft::pray_source
