#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovicraft::cli {

// One option of a command, e.g. {"-o", "OUT.c16", "where to write the glyph", Required}.
struct OptionSpec {
    enum Presence { Optional, Required };
    std::string_view name;       // "--frame", "-o"
    std::string_view valueName;  // "N"; empty for an option that takes no value
    std::string_view help;
    Presence presence = Optional;
};

// One positional argument; all of a command's positionals are required. The last one may
// repeat: it then takes one or more arguments ("FILE..." in the usage).
struct PositionalSpec {
    std::string_view name;  // "FILE.agents"
    std::string_view help;
    bool repeats = false;
};

// What a command accepts. Every command also takes --verbose, and -h/--help.
struct CommandSpec {
    std::string_view name;  // "genome retarget": the words that select the command
    std::string_view summary;
    std::span<const PositionalSpec> positionals;
    std::span<const OptionSpec> options;
};

inline constexpr std::string_view VERBOSE_OPTION = "--verbose";

// --verbose and "-h, --help", as a command's help lists them after its own options.
std::span<const OptionSpec> commonOptions();

// A command line read against a CommandSpec.
struct ParsedArguments {
    std::vector<std::string> positionals;     // in the order the command declares them
    std::map<std::string, std::string, std::less<>> values;  // option name -> value
    std::set<std::string, std::less<>> flags;                 // options without a value that were given
    bool help = false;

    bool has(std::string_view option) const { return flags.contains(option) || values.contains(option); }
    std::optional<std::string> value(std::string_view option) const;
    bool verbose() const { return has(VERBOSE_OPTION); }
};

// Reads the arguments after the command's name. Options may come before, between or after
// the positionals; "--" ends the options, so that what follows is positional even when it
// begins with "-". -h or --help (before "--") asks for help and wins over everything else.
// Throws UsageError for an unknown option, an option given twice, a missing, empty or
// option-like value ("-o --json"), a missing or extra positional, or a missing required option.
ParsedArguments parseArguments(const CommandSpec& spec, std::span<const std::string> args);

// "glyph SOURCE [--frame N] -o OUT.c16 [--png PREVIEW.png]"
std::string usageLine(const CommandSpec& spec);

// Usage, summary and a line for each argument and option.
void printCommandHelp(const CommandSpec& spec, std::ostream& out);

// The value of a frame option (`option`, as the user typed it: --frame, --male-frame, ...):
// a whole number from 0 up. Throws UsageError naming the option for anything else.
std::int32_t parseFrameNumber(const std::string& text, std::string_view option = "--frame");

}  // namespace ovicraft::cli
