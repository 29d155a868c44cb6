#include "caos/caos_formatter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caos/caos_exception.hpp"
#include "caos/caos_lexer.hpp"
#include "support/fuzz_seeds.hpp"

namespace ovicraft::caos {
namespace {

std::string format(std::string_view script) {
    ovicraft::testing::writeFuzzSeed("fuzz_caos", std::to_string(std::hash<std::string_view>{}(script)),
                                     std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size()));
    return formatCaos(script, "x.cos");
}

// The tokens that carry the program: everything but white space and line ends.
std::vector<std::string> programOf(std::string_view script) {
    std::vector<std::string> texts;
    for (const auto& token : lexCaos(script, "x.cos")) {
        if (token.kind != CaosTokenKind::Whitespace && token.kind != CaosTokenKind::Newline) {
            texts.emplace_back(token.text);
        }
    }
    return texts;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

const std::string_view SCRIPTS[] = {
    // Nested blocks, upper case, comments after code, several statements on a line.
    "*# Pray-File \"x.agents\"\n**CAOS2PRAY\ninst\n  new: simp 2 3 4 \"a   b\" 1 0 0\t\t* made here   \n"
    "SCRP 2 3 4 9\nDOIF ov00 EQ 1\nreps 2\nenum 0 0 0\nloop\nsetv va00 1 untl va00 = 1\nnext\nrepe\nelif 1 = 2\n"
    "else\nsubr x\ndoif 1 = 1 retn endi\nretn\nendi\nENDM\nrscr\nenum 2 3 4 kill targ next\n",
    // CR LF line ends, blank lines in runs, trailing spaces, a last line without a newline.
    "scrp 1 2 3 4\r\n\r\n\r\n   \r\n\tdoif 1 = 1   \r\n wait 5\t\r\n endi\r\nendm\r\n\r\n\r\nrscr\r\nkill ownr",
    // Indented "*#" comments stay off column 1; a "*#" in column 1 is kept exactly.
    "   *# not a directive\n*#   directive   \nscrp 1 2 3 4\n*# in a script\n  *# indented\nendm\n",
    // Unbalanced: closers with no opener, openers never closed.
    "endi\nnext\n   retn\nendm\nscrp 1 2 3 4\ndoif 1 = 1\nreps 2\nendm\nloop\n",
    // Lone CRs are white space; commas and strings written as they are.
    "scrp 1 2 3 4\rdoif 1 = 1\rendi\r\nsetv va00 1,setv va01 2 , sets va02 \"x\\\"y\"  [0 1]  '\\n'\nendm",
    "",
    "\n\n\n",
};

TEST(CaosFormatter, KeepsTheProgramAndIsStable) {
    for (const auto script : SCRIPTS) {
        const auto once = format(script);
        EXPECT_EQ(programOf(once), programOf(script)) << script;
        EXPECT_EQ(format(once), once) << script;
        // Line ends stay as they were: no CR LF is made or lost.
        const auto crlf = [](std::string_view text) {
            std::size_t count = 0;
            for (auto at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
            return count;
        };
        EXPECT_LE(crlf(once), crlf(script)) << script;
        for (const auto line : linesOf(once)) {
            // A comment is written as it is, trailing spaces and all.
            if (line.find('*') != std::string_view::npos) continue;
            const auto content = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
            EXPECT_FALSE(content.ends_with(' ') || content.ends_with('\t')) << "trailing white space: " << line;
        }
        EXPECT_EQ(once.find("\n\n\n"), std::string::npos) << once;
    }
}

TEST(CaosFormatter, IndentsByBlocks) {
    EXPECT_EQ(format(SCRIPTS[0]),
              "*# Pray-File \"x.agents\"\n**CAOS2PRAY\ninst\nnew: simp 2 3 4 \"a   b\" 1 0 0 * made here   \n"
              "SCRP 2 3 4 9\n"
              "    DOIF ov00 EQ 1\n"
              "        reps 2\n"
              "            enum 0 0 0\n"
              "                loop\n"
              "                    setv va00 1 untl va00 = 1\n"
              "            next\n"
              "        repe\n"
              "    elif 1 = 2\n"
              "    else\n"
              "        subr x\n"
              "            doif 1 = 1 retn endi\n"
              "        retn\n"
              "    endi\n"
              "ENDM\n"
              "rscr\n"
              "    enum 2 3 4 kill targ next\n");
    EXPECT_EQ(format(SCRIPTS[1]),
              "scrp 1 2 3 4\r\n\r\n    doif 1 = 1\r\n        wait 5\r\n    endi\r\nendm\r\n\r\n"
              "rscr\r\n    kill ownr");
    EXPECT_EQ(format(SCRIPTS[2]),
              "    *# not a directive\n*#   directive   \nscrp 1 2 3 4\n*# in a script\n    *# indented\nendm\n");
    EXPECT_EQ(format(SCRIPTS[3]), "endi\nnext\nretn\nendm\nscrp 1 2 3 4\n    doif 1 = 1\n        reps 2\nendm\nloop\n");
}

TEST(CaosFormatter, CapsTheIndentOfDeepNesting) {
    std::string deep;
    for (int k = 0; k < 40; ++k) deep += "doif 1 = 1\n";
    deep += "setv va00 1\n";
    const auto formatted = format(deep);  // the lines are views into it
    const auto lines = linesOf(formatted);
    EXPECT_EQ(lines[39], std::string(4 * MAX_INDENT_LEVEL, ' ') + "doif 1 = 1");
    EXPECT_EQ(lines[40], std::string(4 * MAX_INDENT_LEVEL, ' ') + "setv va00 1");
}

TEST(CaosFormatter, RefusesAScriptThatDoesNotLexWithEveryFault) {
    try {
        format("scrp 1 2 3 4\nsets va00 \"open\nsetv va00 1e5\nendm\n");
        FAIL() << "a script that does not lex was formatted";
    } catch (const CaosException& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "x.cos:2:11: unterminated string: no closing '\"' on this line\n"
                  "x.cos:3:11: bad number: a number cannot run into letters (\"1\" starts one)");
    }
}

}  // namespace
}  // namespace ovicraft::caos
