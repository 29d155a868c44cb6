/*
 * Reads a command's arguments against its CommandSpec, and prints usage and help from that same
 * spec, so that the two agree. parseArguments looks for a help request first, then sorts the
 * arguments into positionals and options, whose helpers refuse bad ones as they come, and last
 * checks that nothing required is missing. Mistakes are thrown as UsageError. Option values stay
 * strings until a command converts them, as parseFrameNumber does.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <charconv>

#include "cli/cli_command.hpp"

namespace ovicraft::cli {

namespace {

constexpr OptionSpec VERBOSE{VERBOSE_OPTION, "", "show every log line on standard error, not only warnings and errors"};
// The combined name is for display in the help text; the parser recognises the two spellings
// through isHelp.
constexpr OptionSpec HELP{"-h, --help", "", "show this help and exit"};
constexpr OptionSpec COMMON_OPTIONS[] = {VERBOSE, HELP};

// A lone "-" and an empty string are not options. "--" does pass this test, so the parsing loop
// has to look for it first.
bool looksLikeOption(std::string_view arg) { return arg.size() > 1 && arg.starts_with('-'); }

bool isHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }

// The whole argument must equal the name, so "--frame=3" is unknown. The result points into the
// spec or at a constant, and is null when nothing matches.
const OptionSpec* findOption(const CommandSpec& spec, std::string_view name) {
    if (name == VERBOSE.name) return &VERBOSE;
    const auto it = std::ranges::find(spec.options, name, &OptionSpec::name);
    return it == spec.options.end() ? nullptr : &*it;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void addPositional(const CommandSpec& spec, ParsedArguments& parsed, const std::string& arg) {
    const bool repeats = !spec.positionals.empty() && spec.positionals.back().repeats;
    if (parsed.positionals.size() < spec.positionals.size() || repeats) {
        // Arguments beyond the declared ones belong to the last, repeating positional: with one
        // declared and two already read, min(2, 0) picks index 0.
        const auto& positional = spec.positionals[std::min(parsed.positionals.size(), spec.positionals.size() - 1)];
        // An empty name would mean the current folder to the file services.
        if (arg.empty()) throw UsageError("empty " + std::string(positional.name) + " given");
        parsed.positionals.push_back(arg);
        return;
    }
    // This case is tested first because the message below takes the last declared positional,
    // which must exist.
    if (spec.positionals.empty()) throw UsageError("unexpected argument " + quoted(arg));
    throw UsageError("more than one " + std::string(spec.positionals.back().name) + " given: " +
                     quoted(parsed.positionals.back()) + " and " + quoted(arg));
}

// Moves index onto the value it consumes, so that the caller's loop does not read that value again
// as an argument.
void addOption(const OptionSpec& option, ParsedArguments& parsed, std::span<const std::string> args,
               std::size_t& index) {
    const std::string name(option.name);
    if (parsed.has(name)) throw UsageError("option " + quoted(name) + " given more than once");
    if (option.valueName.empty()) {
        parsed.flags.insert(name);
        return;
    }
    if (index + 1 >= args.size()) throw UsageError("option " + quoted(name) + " needs a value");
    const auto& value = args[++index];
    if (value.empty()) throw UsageError("option " + quoted(name) + " needs a value, not an empty one");
    // This also refuses negative numbers: "--frame -1" stops here, before any number is parsed. A
    // lone "-" is accepted as a value.
    if (looksLikeOption(value)) {
        throw UsageError("option " + quoted(name) + " needs a value, but " + quoted(value) +
                         " looks like an option (write ./" + value + " for a file of that name)");
    }
    parsed.values.emplace(name, value);
}

void checkComplete(const CommandSpec& spec, const ParsedArguments& parsed) {
    if (parsed.positionals.size() < spec.positionals.size()) {
        // Positionals fill from the left, so the number already read is the index of the first one
        // missing.
        throw UsageError("missing " + std::string(spec.positionals[parsed.positionals.size()].name));
    }
    for (const auto& option : spec.options) {
        if (option.presence == OptionSpec::Required && !parsed.has(option.name)) {
            throw UsageError("missing " + std::string(option.name) + ' ' + std::string(option.valueName));
        }
    }
}

std::string optionWithValue(const OptionSpec& option) {
    auto text = std::string(option.name);
    if (!option.valueName.empty()) text += ' ' + std::string(option.valueName);
    return text;
}

void printRow(std::ostream& out, const std::string& left, std::string_view help) {
    constexpr std::size_t COLUMN = 22;
    out << "  " << left;
    // At least one space must remain before the help: a left part of 19 characters gets one, and
    // one of 20 sends the help to the next line.
    if (left.size() + 2 < COLUMN) {
        out << std::string(COLUMN - left.size() - 2, ' ');
    } else {
        out << "\n" << std::string(COLUMN, ' ');
    }
    out << help << '\n';
}

}  // namespace

std::span<const OptionSpec> commonOptions() { return COMMON_OPTIONS; }

// A flag that was given also yields nullopt here, since it has no value; has() answers for both
// kinds.
std::optional<std::string> ParsedArguments::value(std::string_view option) const {
    const auto it = values.find(option);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

ParsedArguments parseArguments(const CommandSpec& spec, std::span<const std::string> args) {
    ParsedArguments parsed;
    const auto end = std::ranges::find(args, "--");
    // The scan does not know about option values, so "-o -h" asks for help too. The early return
    // leaves positionals and values empty, so callers must test help before using them.
    if (std::any_of(args.begin(), end, [](const std::string& arg) { return isHelp(arg); })) {
        parsed.help = true;
        return parsed;
    }
    bool optionsEnded = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const auto& arg = args[k];
        // The first "--" is dropped; a second one comes after the end of options and is kept as a
        // positional.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (optionsEnded || !looksLikeOption(arg)) {
            addPositional(spec, parsed, arg);
        } else if (const auto* option = findOption(spec, arg)) {
            addOption(*option, parsed, args, k);
        } else {
            throw UsageError("unknown option " + quoted(arg));
        }
    }
    checkComplete(spec, parsed);
    return parsed;
}

std::string usageLine(const CommandSpec& spec) {
    std::string line(spec.name);
    for (const auto& positional : spec.positionals) {
        line += ' ' + std::string(positional.name) + (positional.repeats ? "..." : "");
    }
    for (const auto& option : spec.options) {
        const auto text = optionWithValue(option);
        // Required options stand bare and optional ones in brackets.
        line += option.presence == OptionSpec::Required ? ' ' + text : " [" + text + ']';
    }
    return line;
}

void printCommandHelp(const CommandSpec& spec, std::ostream& out) {
    out << "usage: ovicraft " << usageLine(spec) << "\n\n" << spec.summary << '\n';
    if (!spec.positionals.empty()) {
        out << "\nArguments:\n";
        for (const auto& positional : spec.positionals) printRow(out, std::string(positional.name), positional.help);
    }
    out << "\nOptions:\n";
    for (const auto& option : spec.options) printRow(out, optionWithValue(option), option.help);
    for (const auto& common : COMMON_OPTIONS) printRow(out, optionWithValue(common), common.help);
    out << "  --                  end of options: what follows is a file name even if it begins with '-'\n";
}

std::int32_t parseFrameNumber(const std::string& text, std::string_view option) {
    std::int32_t frame = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, frame);
    // from_chars stops at the first character that does not fit, so "9x" fails the end test, and a
    // number too large for 32 bits sets the error. "-1" parses well and is refused by the sign
    // test.
    if (text.empty() || error != std::errc() || stop != end || frame < 0) {
        throw UsageError(std::string(option) + " needs a frame number from 0 up, not '" + text + "'");
    }
    return frame;
}

}  // namespace ovicraft::cli
