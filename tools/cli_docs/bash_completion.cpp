/*
 * Turns the command table into bash text: one quoted list of top-level words, then associative
 * arrays keyed by group, by command, or by command plus option or argument position. The table is
 * walked first for the top-level words and groups, then once per group for its sub-commands, then
 * once more for options and values. valueCompletion() decides what a value offers, and addValue()
 * spreads that answer over the word array and the file array.
 */
#include "cli_docs/bash_completion.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli_docs/value_completion.hpp"

namespace ovicraft::cli_docs {

namespace {

// Without a space find() gives npos and substr() takes the whole name: "compile" stays as it is,
// "genome info" gives "genome".
std::string_view firstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

std::string join(const std::vector<std::string_view>& words) {
    std::string text;
    for (const auto word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// Keeps the order of first appearance; "genome info" and "genome retarget" leave a single
// "genome".
void addUnique(std::vector<std::string_view>& words, std::string_view word) {
    if (std::ranges::find(words, word) == words.end()) words.push_back(word);
}

// In single quotes, where bash takes every character as it is but the quote itself.
std::string quoted(std::string_view text) {
    std::string out = "'";
    // A quote cannot be escaped within single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// "*.@([cC]16|[sS][pP][rR])": the extensions in any letter case.
std::string extensionPattern(const std::vector<std::string_view>& extensions) {
    std::string pattern = "*.@(";
    for (std::size_t k = 0; k < extensions.size(); ++k) {
        if (k > 0) pattern += '|';
        for (const char c : extensions[k]) {
            // tolower() and toupper() are undefined for negative values, which a plain char may
            // have; hence the cast.
            const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            pattern += lower == upper ? std::string(1, c) : std::string{'[', lower, upper, ']'};
        }
    }
    return pattern + ')';
}

// One array's entries, "    [KEY]=VALUE" a line.
struct Entries {
    std::string lines;
    void add(std::string_view key, std::string_view value) {
        lines += "    [" + quoted(key) + "]=" + quoted(value) + "\n";
    }
};

// -A makes the keys strings. -g keeps the arrays global even when the script is sourced from
// inside a function, where declare would otherwise make them local.
std::string array(std::string_view name, const Entries& entries) {
    return "declare -gA " + std::string(name) + "=(\n" + entries.lines + ")\n";
}

// What the value of `key` completes to: its words (an entry even when there are none, which
// marks the key as a value), and the files when any apply.
void addValue(Entries& words, Entries& files, const std::string& key, const ValueCompletion& completion) {
    words.add(key, join(completion.words));
    // Extensions take precedence over folders. An empty pattern records a value that takes folders
    // only, which differs from no entry at all, where no files apply.
    if (!completion.extensions.empty()) {
        files.add(key, extensionPattern(completion.extensions));
    } else if (completion.folders) {
        files.add(key, "");
    }
}

}  // namespace

std::string bashCompletion(std::span<const cli::CliCommand> commands) {
    std::vector<std::string_view> topWords;
    std::vector<std::string_view> groups;
    for (const auto& command : commands) {
        const auto name = command.spec.name;
        addUnique(topWords, firstWord(name));
        if (name.find(' ') != std::string_view::npos) addUnique(groups, firstWord(name));
    }

    Entries subcommands;
    for (const auto group : groups) {
        std::vector<std::string_view> words;
        for (const auto& command : commands) {
            // A command named just like the group has nothing after its first word; without the
            // second test substr() would start past its end and throw. For "genome info" the group
            // has 6 letters, and substr(7) gives "info".
            if (firstWord(command.spec.name) == group && command.spec.name != group) {
                words.push_back(command.spec.name.substr(group.size() + 1));
            }
        }
        subcommands.add(group, join(words));
    }

    Entries options;
    Entries valueOptions;
    Entries valueWords;
    Entries valueFiles;
    for (const auto& command : commands) {
        const auto& spec = command.spec;
        const std::string name(spec.name);
        std::vector<std::string_view> all;
        std::vector<std::string_view> takingValues;
        for (const auto& option : spec.options) {
            all.push_back(option.name);
            if (option.valueName.empty()) continue;
            takingValues.push_back(option.name);
            addValue(valueWords, valueFiles, name + " " + std::string(option.name),
                     valueCompletion(spec.name, option.valueName));
        }
        // For "-h, --help" the last space is at 3, so the text from 4 is taken. With no space,
        // npos + 1 wraps to 0 and the whole name is kept.
        for (const auto& common : cli::commonOptions()) {
            // "-h, --help" offers its long form.
            const auto shown = common.name.substr(common.name.rfind(' ') + 1);
            all.push_back(shown);
            if (!common.valueName.empty()) takingValues.push_back(shown);
        }
        // Positions count from 0, so the first argument of "compile" has the key "compile #0".
        for (std::size_t k = 0; k < spec.positionals.size(); ++k) {
            const auto completion = valueCompletion(spec.name, spec.positionals[k].name);
            addValue(valueWords, valueFiles, name + " #" + std::to_string(k), completion);
            // Every argument after the last one is another of a repeating last one.
            if (spec.positionals[k].repeats) addValue(valueWords, valueFiles, name + " #*", completion);
        }
        options.add(name, join(all));
        valueOptions.add(name, join(takingValues));
    }

    std::string lists = "\n# The word lists, from the program's command table.\n";
    lists += "_ovicraft_commands=" + quoted(join(topWords)) + "\n";
    lists += array("_ovicraft_subcommands", subcommands);
    lists += array("_ovicraft_options", options);
    lists += array("_ovicraft_value_options", valueOptions);
    lists += array("_ovicraft_value_words", valueWords);
    lists += array("_ovicraft_value_files", valueFiles);
    return lists;
}

}  // namespace ovicraft::cli_docs
