#include <gtest/gtest.h>

#include "project_fixture.hpp"

namespace ovicraft::cli::testing {
namespace {

// A project folder named with a terminal's escape sequence and double quotes, and a link
// leading outside from a folder whose name holds a line break: no byte reaches the terminal
// raw, no line can be forged, and a path is shown as it can be copied (quotes unescaped).
TEST(TerminalNames, ScanAndCompileShowNamesEscapedAndCopyable) {
    SampleProject project;
    const auto folder = project.root.path() / "my \"best\" \x1b]0;owned\x07 norns";
    fs::rename(project.folder, folder);
    const auto linkFolder = folder / "Extra\nWarning: forged";
    fs::create_directories(linkFolder);
    const auto shared = project.outside("shared-q04z.c16");
    fs::rename(folder / "q04z.c16", shared);
    fs::create_symlink(shared, linkFolder / "q04z.c16");
    const std::string shownFolder = project.root.str() + "/my \"best\" \\x1b]0;owned\\x07 norns";

    const auto scan = runOvicraft({"scan", folder.string()});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_TRUE(scan.out.starts_with(shownFolder + ": ")) << scan.out;
    EXPECT_NE(scan.out.find("  " + shownFolder + "/Extra\\nWarning: forged/q04z.c16\n"), std::string::npos) << scan.out;
    EXPECT_EQ(scan.out.find("\nWarning: forged"), std::string::npos) << scan.out;
    EXPECT_EQ(scan.out.find('\x1b'), std::string::npos);

    // Whether a link may lead outside is another rule's business: the compile goes without it.
    fs::remove(linkFolder / "q04z.c16");
    const auto out = project.root.str() + "/\"quoted\" egg.agents";
    const auto compile = runOvicraft({"compile", folder.string(), "-o", out, "--name", "Egg"});
    ASSERT_EQ(compile.exitCode, 0) << compile.err;
    EXPECT_NE(compile.out.find("Breed slot 0z of " + shownFolder + ":\n"), std::string::npos) << compile.out;
    EXPECT_NE(compile.out.find("Wrote " + out + "\n"), std::string::npos) << compile.out;
    for (const auto& text : {compile.out, compile.err}) {
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
        EXPECT_EQ(text.find("\nWarning: forged"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace ovicraft::cli::testing
