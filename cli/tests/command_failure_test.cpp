/*
 * Checks how runCommand turns whatever a command's handler throws into an exit code and a message.
 * Each small handler fails in one way, and the tables pair it with the code and text expected.
 * runCommand is called in this process with string streams, so both outputs can be compared as
 * plain strings. The first test compares standard error whole; the second sets the --json flag and
 * also parses standard output.
 */
#include <gtest/gtest.h>

#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "cli/cli_command.hpp"

namespace ovicraft::cli {
namespace {

int throwsBadAlloc(const ParsedArguments&, CliStreams&) { throw std::bad_alloc(); }
int throwsLengthError(const ParsedArguments&, CliStreams&) { throw std::length_error("vector::_M_default_append"); }
int throwsLogicError(const ParsedArguments&, CliStreams&) { throw std::out_of_range("basic_string::substr: __pos"); }
// A lone brace is an unfinished object, so parse throws before size() is reached; the cast only
// gives the function the int it must return.
int throwsJsonError(const ParsedArguments&, CliStreams&) { return static_cast<int>(nlohmann::json::parse("{").size()); }
// An int does not derive from std::exception, so only a catch-all handler can turn this into a
// message.
int throwsNonStandard(const ParsedArguments&, CliStreams&) { throw 42; }
int throwsOwnFailure(const ParsedArguments&, CliStreams&) { throw Exception("egg.agents: Not a PRAY file"); }
int throwsUsageError(const ParsedArguments&, CliStreams&) { throw UsageError("missing -o OUT"); }

constexpr PositionalSpec FILE_ARG[] = {{"FILE", "the input"}};
constexpr OptionSpec OUT_OPTION[] = {{"-o", "OUT", "the output"}};

// std::length_error and std::out_of_range both derive from std::logic_error, yet the table wants
// "out of memory" for the first and "internal error" for the second. The length error must
// therefore be told apart before any handling of logic errors in general.
TEST(RunCommand, ReportsEveryFailureInItsOwnWordsNeverTheLibrarys) {
    const struct {
        int (*run)(const ParsedArguments&, CliStreams&);
        int exitCode;
        std::string err;
    } cases[] = {
        {throwsBadAlloc, 1, "ovicraft test: out of memory while reading egg.agents\n"},
        {throwsLengthError, 1, "ovicraft test: out of memory while reading egg.agents (a size is too large)\n"},
        {throwsLogicError, 1, "ovicraft test: internal error while reading egg.agents\n"},
        {throwsJsonError, 1, "ovicraft test: internal error while reading egg.agents\n"},
        {throwsNonStandard, 1, "ovicraft test: internal error while reading egg.agents\n"},
        {throwsOwnFailure, 1, "ovicraft test: egg.agents: Not a PRAY file\n"},
        {throwsUsageError, 2, "ovicraft test: missing -o OUT\nusage: ovicraft test FILE [-o OUT]\n"},
    };
    ParsedArguments arguments;
    arguments.positionals = {"egg.agents"};
    for (const auto& c : cases) {
        const CliCommand command{{"test", "a command that fails", FILE_ARG, OUT_OPTION}, c.run};
        std::ostringstream out;
        std::ostringstream err;
        CliStreams io{out, err};
        EXPECT_EQ(runCommand(command, arguments, io), c.exitCode) << c.err;
        EXPECT_EQ(err.str(), c.err);
        // Without --json the failure belongs on standard error alone.
        EXPECT_EQ(out.str(), "");
    }
}

TEST(RunCommand, AFailureAskedForAsJsonIsAJsonObjectOnStandardOutputToo) {
    constexpr OptionSpec JSON_OPTION[] = {{"--json", "", "print the result as JSON"}};
    const struct {
        int (*run)(const ParsedArguments&, CliStreams&);
        int exitCode;
        std::string message;
    } cases[] = {
        {throwsOwnFailure, 1, "egg.agents: Not a PRAY file"},
        {throwsBadAlloc, 1, "out of memory while reading egg.agents"},
        {throwsUsageError, 2, "missing -o OUT"},
    };
    ParsedArguments arguments;
    arguments.positionals = {"egg.agents"};
    // The arguments are filled in by hand, with no command line parsed, so the flag is stored just
    // as it would be typed.
    arguments.flags = {"--json"};
    for (const auto& c : cases) {
        const CliCommand command{{"test", "a command that fails", FILE_ARG, JSON_OPTION}, c.run};
        std::ostringstream out;
        std::ostringstream err;
        CliStreams io{out, err};
        EXPECT_EQ(runCommand(command, arguments, io), c.exitCode) << c.message;
        // Only the start is compared because a usage error has more text after its message.
        EXPECT_TRUE(err.str().starts_with("ovicraft test: " + c.message + "\n")) << err.str();
        const auto json = nlohmann::json::parse(out.str());
        // The whole object is compared, so an added, missing or renamed key fails the test too.
        EXPECT_EQ(json, (nlohmann::json{
                            {"error", {{"command", "test"}, {"message", c.message}, {"exitStatus", c.exitCode}}}}));
    }
}

}  // namespace
}  // namespace ovicraft::cli
