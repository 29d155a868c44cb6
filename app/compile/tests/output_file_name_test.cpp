/*
 * Checks how an egg name is turned into an .agents file name and joined to a folder, so that
 * separators in the name cannot add path levels.
 */
#include <gtest/gtest.h>

#include "compile/output_file_name.hpp"

namespace ovicraft::compile {
namespace {

TEST(OutputFileName, AnEggNameNeverLeadsOutOfTheProjectFolder) {
    // Each slash, backslash or control character becomes one underscore, dots stay, and a name
    // left empty after trimming falls back to egg.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Spotted Norn", "Spotted Norn.agents"},
        {"Ettin 1/2 Test", "Ettin 1_2 Test.agents"},
        {"..\\..\\etc", ".._.._etc.agents"},
        {"a\tb\nc\x7F", "a_b_c_.agents"},
        {"  Spotted  ", "Spotted.agents"},
        {"", "egg.agents"},
        {"   ", "egg.agents"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(agentFileNameFor(name), file) << name;
    EXPECT_EQ(defaultAgentFile("/breeds/spotted", "Ettin 1/2 Test"), "/breeds/spotted/Ettin 1_2 Test.agents");
    EXPECT_EQ(defaultAgentFile("/breeds/spotted/", "../x"), "/breeds/spotted/.._x.agents");
}

}  // namespace
}  // namespace ovicraft::compile
