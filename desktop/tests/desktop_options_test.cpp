/*
 * Pins down which arguments open the window and which are left to the command line: desktopOptions
 * gives options, no value or an exception.
 */
#include <gtest/gtest.h>

#include "desktop/desktop_options.hpp"
#include "support/failure_of.hpp"

namespace ovicraft::desktop {
namespace {

using Args = std::vector<std::string>;

TEST(DesktopOptions, WindowOnlyWithoutArgumentsOrWithTheTestInterface) {
    const auto plain = desktopOptions(Args{});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->automation);
    EXPECT_FALSE(plain->dialogAnswers);

    const auto automated = desktopOptions(Args{"--automation", "--dialog-answers", "answers.json"});
    ASSERT_TRUE(automated);
    EXPECT_TRUE(automated->automation);
    EXPECT_EQ(automated->dialogAnswers, "answers.json");

    // Everything else is the command line's, including the answers file without --automation.
    for (const Args& args : {Args{"--help"}, Args{"scan", "x"}, Args{"--dialog-answers", "a.json"}, Args{"--version"}}) {
        // No value makes main pass the arguments on to the command line.
        EXPECT_FALSE(desktopOptions(args)) << args.front();
    }
}

TEST(DesktopOptions, RefusesAMalformedTestInterface) {
    // The cases are a missing file name, a word that is no option of the test interface, and a
    // repeated option. After --automation a mistake throws, so main prints the usage and returns 2
    // instead of trying the command line.
    for (const Args& args : {Args{"--automation", "--dialog-answers"}, Args{"--automation", "scan"},
                             Args{"--automation", "--dialog-answers", "a", "--dialog-answers", "b"}}) {
        EXPECT_EQ(testing::failureOf([&] { desktopOptions(args); }),
                  "Exception: usage: ovicraft --automation [--dialog-answers FILE]")
            << args.back();
    }
}

}  // namespace
}  // namespace ovicraft::desktop
