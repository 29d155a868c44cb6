#include "caos/caos_checker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_seeds.hpp"

namespace ovicraft::caos {
namespace {

// "LINE:COLUMN: message" lines, every fault the checker finds.
std::string faultsOf(std::string_view script) {
    ovicraft::testing::writeFuzzSeed("fuzz_caos", std::to_string(std::hash<std::string_view>{}(script)),
                                     std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size()));
    std::string text;
    for (const auto& fault : checkCaos(script, "x.cos").listed) {
        text += std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " + fault.message + "\n";
    }
    return text;
}

struct CheckCase {
    std::string_view script;
    std::string_view faults;
};

TEST(CaosChecker, AcceptsBalancedScriptsInAnyCase) {
    const std::string_view scripts[] = {
        // Installer, event script, remove script ended by the next section and then by the file.
        "inst\nnew: simp 2 3 4 \"x\" 1 0 0\nscrp 2 3 4 9\n  doif ov00 eq 1\n    setv ov00 0\n  elif ov00 eq 2\n"
        "  else\n    enum 0 0 0\n      reps 3\n        loop\n        untl va00 = 1\n      repe\n    next\n  endi\n"
        "endm\nrscr\nenum 2 3 4 kill targ next\niscr\nrtar 2 3 4\nrscr\nkill ownr",
        "SCRP 1 2 3 4 DOIF 1 = 1 LOOP EVER ENDI ENDM",
        // A retn inside a doif within a subr returns early; the last one closes the subr.
        "scrp 1 2 3 4\ngsub next\nstop\nsubr next\n  doif va00 gt 1\n    retn\n  endi\n  esee 0 0 0\n    doif 1 = 1"
        " retn endi\n  next\nretn\nendm",
        "* endm and doif in a comment, \"doif\" in a string\nscrp 1 2 3 4 sets va00 \"endm\" endm",
    };
    for (const auto script : scripts) EXPECT_EQ(faultsOf(script), "") << script;
}

TEST(CaosChecker, ListsEveryFaultWithItsPlace) {
    const CheckCase cases[] = {
        {"scrp 1 2 3 4\ndoif 1 = 1\n  setv va00 1\nendm\n", "4:1: doif at line 2 is not closed before endm\n"},
        {"scrp 1 2 3 4\nreps 2\nscrp 1 2 3 5\nendm\niscr\nloop\n",
         "3:1: reps at line 2 is not closed before scrp\n3:1: scrp at line 1 is not closed before scrp\n"
         "6:1: loop at line 6 is not closed before the end of the file\n"},
        {"scrp 1 2 3 4\nsetv va00 1\n", "1:1: scrp at line 1 is not closed before the end of the file\n"},
        {"endi\nnext\nrepe\nuntl 1 = 1\never\nretn\nendm\nelif 1 = 1\nelse\n",
         "1:1: endi without doif\n2:1: next without enum, esee, etch, epas or econ\n3:1: repe without reps\n"
         "4:1: untl without loop\n5:1: ever without loop\n6:1: retn without subr\n"
         "7:1: endm without scrp, rscr or iscr\n8:1: elif without doif\n9:1: else without doif\n"},
        {"doif 1 = 1\nelse\nelif 2 = 2\nelse\nendi\n",
         "3:1: elif after the else of doif at line 1\n4:1: else after the else of doif at line 1\n"},
        // A closer whose opener is further out closes what lies between, each a fault.
        {"doif 1 = 1\n  reps 3\n    enum 0 0 0\nendi\n",
         "4:1: enum at line 3 is not closed before endi\n4:1: reps at line 2 is not closed before endi\n"},
        // A block of one section does not close in the next.
        {"scrp 1 2 3 4 doif 1 = 1 endm\nscrp 1 2 3 5 endi endm",
         "1:25: doif at line 1 is not closed before endm\n2:14: endi without doif\n"},
        // Lexical faults are listed with the blocks', in the order of the text.
        {"scrp 1 2 3 4\nsetv va00 1e5\nsets va01 \"open\ndoif 2147483648 = %2\nendm",
         "2:11: bad number: a number cannot run into letters (\"1\" starts one)\n"
         "3:11: unterminated string: no closing '\"' on this line\n"
         "4:6: integer literal 2147483648 is out of range\n"
         "4:19: bad binary number: '%' must be followed by the digits 0 and 1\n"
         "5:1: doif at line 4 is not closed before endm\n"},
        {"sets va00 \"\xC3\xA9\" * \xC3\xA9\nsets va00 \xC3\xA9",
         "2:11: unexpected character U+00E9: CAOS has it only in strings and comments\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(faultsOf(c.script), c.faults) << c.script;
}

// A hostile script of countless faults lists the first ones by their place and counts the rest.
TEST(CaosChecker, ListsTheFirstFaultsAndCountsTheRest) {
    const auto faults = checkCaos("doif 1 = 1\n" + std::string(1500, '@'), "x.cos");
    ASSERT_EQ(faults.listed.size(), MAX_LISTED_FAULTS);
    EXPECT_EQ(faults.unlisted, 501u);
    EXPECT_EQ(faults.listed.front().message, "doif at line 1 is not closed before the end of the file");
    EXPECT_EQ(faults.listed.back().column, MAX_LISTED_FAULTS - 1);
    EXPECT_EQ(unlistedText("x.cos", faults.unlisted), "x.cos: 501 more faults not listed");
}

// The file's name and any text of the file reach a terminal escaped.
TEST(CaosChecker, FaultTextNamesTheFileEscaped) {
    const auto faults = checkCaos("\x1bx", "evil\x1b]0;x\a.cos").listed;
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faultText("evil\x1b]0;x\a.cos", faults[0]),
              "evil\\x1b]0;x\\x07.cos:1:1: unexpected character U+001B: CAOS has it only in strings and comments");
}

}  // namespace
}  // namespace ovicraft::caos
