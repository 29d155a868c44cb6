#include "cli_docs/man_page.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "render.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli_docs {
namespace {

// The rendered text of each command's section, by command name: from its heading
// ("   ovicraft compile") to the next heading of any level.
std::string sectionOf(const std::string& text, const std::string& command) {
    const std::string heading = "\n   ovicraft " + command + "\n";
    const auto start = text.find(heading);
    if (start == std::string::npos) return "";
    auto end = start + heading.size();
    while (end < text.size()) {
        const auto next = text.find('\n', end);
        if (next == std::string::npos) break;
        // A heading is indented by three spaces or not at all; body text by seven.
        const auto line = text.substr(next + 1, 4);
        if (!line.starts_with('\n') && !line.starts_with("    ")) break;
        end = next + 1;
    }
    return text.substr(start, end - start);
}

// groff justifies body text, widening the spaces of a line: runs of white space compare as one.
std::string squeezed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (space && !out.empty() && out.back() == ' ') continue;
        out += space ? ' ' : c;
    }
    return out;
}

TEST(ManPage, InstalledPageRendersWithoutWarnings) {
    const auto rendered = testing::renderManPage(OVICRAFT_MAN_PAGE);
    EXPECT_EQ(rendered.exitCode, 0);
    EXPECT_EQ(rendered.warnings, "");
    for (const auto* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "EXIT STATUS", "FILES", "SEE ALSO"}) {
        EXPECT_NE(rendered.text.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
    }
    EXPECT_NE(rendered.text.find("~/.config/com.quillfern.ovicraft/ovicraft.config.json"), std::string::npos);
}

// Every command of the table has its section, and the section shows every argument and option
// the command's help shows.
TEST(ManPage, InstalledPageDocumentsEveryCommandAndOption) {
    const auto rendered = testing::renderManPage(OVICRAFT_MAN_PAGE);
    for (const auto& command : cli::cliCommands()) {
        const std::string name(command.spec.name);
        const auto section = sectionOf(rendered.text, name);
        ASSERT_FALSE(section.empty()) << name << " has no section in\n" << rendered.text;
        EXPECT_NE(squeezed(section).find(squeezed(command.spec.summary.substr(0, 30))), std::string::npos) << name;
        for (const auto& positional : command.spec.positionals) {
            EXPECT_NE(section.find("       " + std::string(positional.name)), std::string::npos)
                << name << " " << positional.name;
        }
        for (const auto& option : command.spec.options) {
            std::string entry = "       " + std::string(option.name);
            if (!option.valueName.empty()) entry += " " + std::string(option.valueName);
            // A tag no wider than the indent is followed by its text on the same line, padded to it.
            const auto firstWord = std::string(option.help.substr(0, option.help.find(' ')));
            bool shown = section.find(entry + "\n") != std::string::npos;
            for (std::string pad = " "; !shown && pad.size() <= 8; pad += ' ') {
                shown = section.find(entry + pad + firstWord) != std::string::npos;
            }
            EXPECT_TRUE(shown) << name << " " << option.name << "\n" << section;
        }
    }
    const auto from = rendered.text.find("\n   Options of every command\n");
    ASSERT_NE(from, std::string::npos);
    const auto common = rendered.text.substr(from, rendered.text.find("\nEXIT STATUS", from) - from);
    for (const auto& option : cli::commonOptions()) {
        EXPECT_NE(common.find("       " + std::string(option.name)), std::string::npos) << option.name;
    }
}

// Texts of the table are printed as they are, even where roff would take them for markup.
TEST(ManPage, TableTextsAreNotMarkup) {
    constexpr cli::PositionalSpec args[] = {{".IN", "'quoted first, then \\fBnot bold"}};
    constexpr cli::OptionSpec options[] = {{"--dry-run", "", ".so /etc/passwd"},
                                           {"-x", "\"VALUE\"", "a back\\slash", cli::OptionSpec::Required}};
    const std::vector<cli::CliCommand> commands{{{"odd one", ".ft B summary", args, options}, nullptr}};
    ovicraft::testing::TempDir dir;
    const auto page = dir.write("ovicraft.1", manPage(commands));
    const auto rendered = testing::renderManPage(page.string());
    EXPECT_EQ(rendered.warnings, "");
    for (const auto* text : {"ovicraft odd one .IN [--dry-run] -x \"VALUE\"", ".ft B summary",
                             "'quoted first, then \\fBnot bold", ".so /etc/passwd", "a back\\slash (required)"}) {
        EXPECT_NE(rendered.text.find(text), std::string::npos) << text << "\n" << rendered.text;
    }
}

}  // namespace
}  // namespace ovicraft::cli_docs
