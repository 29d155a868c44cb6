#include "agent/unpack_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ovicraft::agent {
namespace {

// Names inside an agent are whatever its writer put there; each must become one plain file
// inside the unpack's folder, on any system the folder may be copied to.
TEST(UnpackNames, EveryNameBecomesOnePlainFileOfItsOwn) {
    const struct {
        std::string wanted;
        std::string given;
    } cases[] = {
        {"norn.c16", "norn.c16"},
        {"../../.bashrc", ".._.._.bashrc"},
        {"/etc/passwd", "_etc_passwd"},
        {"a\\b.c16", "a_b.c16"},
        {"..", "block"},
        {".", "block (2)"},
        {"", "block (3)"},
        {"name. . ", "name"},
        {"esc\x1b[2J\n.txt", "esc_[2J_.txt"},
        {"what?<a|b>:\"*\".att", "what__a_b_____.att"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com7.c16", "_com7.c16"},
        {"console.txt", "console.txt"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.c16", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.c16"},
        {"\xC2\x81\xC2\x85", "__"},    // C1 controls
        {"NORN.C16", "NORN (2).C16"},  // one file on a case-insensitive system
        {"norn.c16", "norn (3).c16"},
        {".hidden", ".hidden"},
        {".HIDDEN", ".HIDDEN (2)"},
        {"agent.txt", "agent (2).txt"},  // the source's own name
    };
    UnpackNames names;
    names.claim("agent.txt");
    for (const auto& c : cases) EXPECT_EQ(names.claim(c.wanted), c.given) << c.wanted;

    const auto longName = names.claim(std::string(300, 'n') + ".c16");
    EXPECT_EQ(longName, std::string(196, 'n') + ".c16");
    // A cut never splits a character.
    std::string accents = "x";
    for (int k = 0; k < 150; ++k) accents += "\xC3\xA9";
    const auto cutName = names.claim(accents);
    EXPECT_EQ(cutName, accents.substr(0, 199));
}

}  // namespace
}  // namespace ovicraft::agent
