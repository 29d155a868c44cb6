#include <gtest/gtest.h>

#include "support/process.hpp"

namespace {

using ovicraft::testing::runProcess;

TEST(CliBasics, VersionPrintsNameAndVersion) {
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Ovicraft 0.2.2\n");
    EXPECT_EQ(result.err, "");
}

TEST(CliBasics, HelpListsUsageAndOptions) {
    const auto result = runProcess({OVICRAFT_EXECUTABLE, "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Usage:"), std::string::npos);
    EXPECT_NE(result.out.find("--version"), std::string::npos);
}

TEST(CliBasics, UnknownOptionOrCommandIsUsageError) {
    for (const char* bad : {"--frobnicate", "frobnicate"}) {
        const auto result = runProcess({OVICRAFT_EXECUTABLE, bad});
        EXPECT_EQ(result.exitCode, 2) << bad;
        EXPECT_EQ(result.out, "") << bad;
        EXPECT_NE(result.err.find(bad), std::string::npos) << bad;
        EXPECT_NE(result.err.find("usage: ovicraft"), std::string::npos) << bad;
    }
}

}  // namespace
