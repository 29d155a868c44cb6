/*
 * Tests the completion at both ends: the fixture's tests run the installed script in a real bash,
 * and the last test calls the generator directly. For each fixture test a folder is filled with
 * sample files, complete() acts out a TAB after the last word there, and the replies are compared
 * as a set, so neither their order nor repeats matter. Expected commands, options and built-in
 * genomes are largely drawn from the program's own tables, so that the tests follow them.
 */
#include "cli_docs/bash_completion.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_command.hpp"
#include "cli/value_choices.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::cli_docs {
namespace {

using Words = std::set<std::string>;

struct Completion {
    Words words;
    std::string extglob;  // "on" or "off" after the completion ran
};

// Sources the installed script in a plain non-interactive bash, sets the words as bash
// would for a TAB after the last one, calls the completion function and reads COMPREPLY.
Completion complete(const std::vector<std::string>& words, const std::string& folder) {
    // Exit status 9 tells a script that failed to load from a completion function that failed,
    // which gives 8. The words are put in single quotes without escaping, so a test word must not
    // contain one.
    std::string line = "source \"$1\" || exit 9\nCOMP_WORDS=(";
    for (const auto& word : words) line += " '" + word + "'";
    // COMP_CWORD counts from 0: for "ovicraft", "compile" and "" it is 2. The list of words must
    // not be empty, or the subtraction would wrap.
    line += " )\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\n_ovicraft || exit 8\n";
    // One reply a line keeps "my egg.agents" whole. With no replies printf still prints an empty
    // line, which the reading loop drops. The extglob state goes last, behind a marker that no
    // sample file name begins with.
    line += "printf '%s\\n' \"${COMPREPLY[@]}\"\nshopt -q extglob && echo '#extglob on' || echo '#extglob off'\n";
    ovicraft::testing::ProcessOptions options;
    options.workingDirectory = folder;
    // With -c the first argument after the command text becomes $0, so "bash" fills that place and
    // the script's path arrives as $1.
    const auto result = ovicraft::testing::runProcess(
        {OVICRAFT_BASH, "--norc", "--noprofile", "-c", line, "bash", OVICRAFT_BASH_COMPLETION}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    Completion completion;
    std::istringstream lines(result.out);
    for (std::string word; std::getline(lines, word);) {
        if (word.starts_with("#extglob ")) {
            // The marker with its space is 9 characters long, which leaves "on" or "off".
            completion.extglob = word.substr(9);
        } else if (!word.empty()) {
            completion.words.insert(word);
        }
    }
    return completion;
}

// The name must be in the table: the result of the search is used without a check.
const cli::CommandSpec& specOf(std::string_view name) {
    const auto commands = cli::cliCommands();
    return std::ranges::find(commands, name, [](const cli::CliCommand& c) { return c.spec.name; })->spec;
}

class BashCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        // The names cover extensions in both letter cases, a space, and a folder that begins with
        // a hyphen. "notes.txt" fits no case below, so it shows up if a filter lets too much
        // through. The folders "sub" and "-dash" come from the paths of the files in them.
        for (const auto* file : {"egg.agents", "OLD.AGENT", "my egg.agents", "base.gen", "other.GEN", "notes.txt",
                                 "head.c16", "BODY.S16", "tail.spr", "picture.png", "sub/inner.gen", "-dash/x",
                                 "agent.cos", "ball.cob", "BALL.RCB"}) {
            folder.write(file, "x");
        }
    }
    Completion complete(const std::vector<std::string>& words) const {
        // The qualified name is needed: inside the class a plain complete() would find this
        // member, not the function above.
        return cli_docs::complete(words, folder.str());
    }
    ovicraft::testing::TempDir folder;
};

TEST_F(BashCompletion, CommandsThenSubcommands) {
    // "help" is put in by hand beside the table's commands. The set merges the first words of a
    // group, so "genome info" and "genome retarget" count once.
    Words commands{"help"};
    for (const auto& command : cli::cliCommands()) commands.insert(std::string(command.spec.name.substr(0, command.spec.name.find(' '))));
    EXPECT_EQ(complete({"ovicraft", ""}).words, commands);
    EXPECT_EQ(complete({"ovicraft", "g"}).words, (Words{"genome", "glyph"}));
    EXPECT_EQ(complete({"ovicraft", "--"}).words, (Words{"--help", "--version"}));
    EXPECT_EQ(complete({"ovicraft", "genome", ""}).words, (Words{"info", "retarget"}));
    EXPECT_EQ(complete({"ovicraft", "help", "sprite", ""}).words, (Words{"export"}));
}

// The options offered are the table's long options and the ones every command takes.
TEST_F(BashCompletion, OptionsOfTheCommandBeingTyped) {
    for (const auto& [words, command] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"ovicraft", "compile", "--"}, "compile"},
             {{"ovicraft", "compile", "sub", "--json", "--"}, "compile"},
             {{"ovicraft", "genome", "retarget", "in.gen", "--"}, "genome retarget"}}) {
        Words expected{"--verbose", "--help"};
        for (const auto& option : specOf(command).options) {
            // After "--" a short option such as "-o" cannot match, so it is not expected; the
            // "glyph" check below types a single "-" and does get it.
            if (option.name.starts_with("--")) expected.insert(std::string(option.name));
        }
        EXPECT_EQ(complete(words).words, expected) << command;
    }
    EXPECT_EQ(complete({"ovicraft", "glyph", "-"}).words, (Words{"--frame", "-o", "--png", "--verbose", "--help"}));
}

TEST_F(BashCompletion, ValuesByTheirKind) {
    // A genome may be a file or a built-in name, so both are expected together, with the folders
    // through which one reaches further files.
    Words genomes{"base.gen", "other.GEN", "sub", "-dash"};
    for (const auto name : cli::BUILT_IN_GENOMES) genomes.insert(std::string(name));
    const Words folders{"sub", "-dash"};
    // An empty set means that nothing may be offered: for a free value such as that of --slot, or
    // past the last argument a command takes, as after "scan sub/".
    const std::vector<std::pair<std::vector<std::string>, Words>> cases{
        {{"ovicraft", "compile", "--genome", ""}, genomes},
        {{"ovicraft", "compile", "--genome", "c"}, {"cfe"}},
        {{"ovicraft", "compile", "--genus", "g"}, {"grendel", "geat"}},
        {{"ovicraft", "compile", ""}, folders},
        {{"ovicraft", "compile", "--slot", ""}, {}},
        {{"ovicraft", "compile", "sub", "-o", ""}, {"egg.agents", "my egg.agents", "sub", "-dash"}},
        {{"ovicraft", "compile", "--male-glyph", ""}, {"head.c16", "BODY.S16", "tail.spr", "picture.png", "sub", "-dash"}},
        {{"ovicraft", "inspect", ""}, {"egg.agents", "OLD.AGENT", "my egg.agents", "ball.cob", "BALL.RCB", "sub", "-dash"}},
        {{"ovicraft", "agent", "unpack", ""}, {"egg.agents", "OLD.AGENT", "my egg.agents", "ball.cob", "BALL.RCB", "sub", "-dash"}},
        {{"ovicraft", "inspect", "egg.agents", ""}, {}},
        {{"ovicraft", "genome", "info", "--json", ""}, {"base.gen", "other.GEN", "sub", "-dash"}},
        {{"ovicraft", "genome", "retarget", "base.gen", "-o", "s"}, {"sub"}},
        {{"ovicraft", "sprite", "export", ""}, {"head.c16", "BODY.S16", "tail.spr", "sub", "-dash"}},
        {{"ovicraft", "sprite", "export", "head.c16", "-o", ""}, folders},
        {{"ovicraft", "glyph", "head.c16", "--frame", ""}, {}},
        {{"ovicraft", "glyph", "head.c16", "-o", "x", "--png", ""}, {"picture.png", "sub", "-dash"}},
        {{"ovicraft", "scan", "sub/", ""}, {}},
        // A repeating argument completes again after each one given.
        {{"ovicraft", "caos", "check", ""}, {"agent.cos", "sub", "-dash"}},
        {{"ovicraft", "caos", "format", "agent.cos", "--in-place", "agent.cos", ""}, {"agent.cos", "sub", "-dash"}},
        // After "--" a word beginning with "-" is the argument, not an option.
        {{"ovicraft", "compile", "--", "-"}, {"-dash"}},
    };
    for (const auto& [words, expected] : cases) {
        const auto completion = complete(words);
        // The label is the command and the word before the one being completed, such as "compile
        // ... --genome".
        EXPECT_EQ(completion.words, expected) << words[1] << " ... " << words[words.size() - 2];
        // The file patterns have the extglob form "*.@(...)", but a completion must not change the
        // user's shell: the option starts off in this plain bash and has to be off again
        // afterwards.
        EXPECT_EQ(completion.extglob, "off");
    }
}

// Every argument and option value of the table has a completion: a new one without it
// stops the generator, and so the build.
TEST(BashCompletionScript, RefusesAValueItDoesNotKnow) {
    // An option with a value name that valueCompletion() does not know; its std::invalid_argument
    // has to pass through bashCompletion() unchanged.
    constexpr cli::OptionSpec options[] = {{"--colour", "COLOUR", "the colour"}};
    const std::vector<cli::CliCommand> commands{{{"paint", "paints", {}, options}, nullptr}};
    EXPECT_THROW(bashCompletion(commands), std::invalid_argument);
    // The real table is the counterpart: each of its value names must be known.
    EXPECT_NO_THROW(bashCompletion(cli::cliCommands()));
}

}  // namespace
}  // namespace ovicraft::cli_docs
