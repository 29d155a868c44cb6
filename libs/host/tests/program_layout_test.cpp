/*
 * Checks both directions of the layout: from a program's path to its install prefix, and from a
 * prefix back to the program's path.
 */
#include <gtest/gtest.h>

#include "host/program_layout.hpp"

namespace ovicraft::host {
namespace {

TEST(ProgramLayout, BothProgramsNameTheirPrefixAndNothingElseDoes) {
    // File name and folder must match together: ovicraft inside lib/ovicraft gives no prefix, nor
    // does a relative path.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"/usr/bin/ovicraft", "/usr"},
        {"/usr/lib/ovicraft/ovicraft-window", "/usr"},
        {"/home/a/build/dev/bin/ovicraft", "/home/a/build/dev"},
        {"/bin/ovicraft", "/"},
        {"/usr/bin/xovicraft", std::nullopt},
        {"/usr/lib/ovicraft/ovicraft", std::nullopt},
        {"/usr/local/ovicraft", std::nullopt},
        {"bin/ovicraft", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [program, prefix] : cases) EXPECT_EQ(installPrefixOf(program), prefix) << program;
    EXPECT_EQ(programUnder("/usr", WINDOW_PROGRAM), "/usr/lib/ovicraft/ovicraft-window");
    // The root prefix already ends in a slash, which must not be doubled.
    EXPECT_EQ(programUnder("/", COMMAND_LINE_PROGRAM), "/bin/ovicraft");
}

}  // namespace
}  // namespace ovicraft::host
