#include "cli_docs/bash_completion.hpp"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "cli_docs/value_completion.hpp"

namespace ovicraft::cli_docs {

namespace {

// Helpers shared by every command's branch. Filled with mapfile rather than a word-split
// $(compgen ...), so that names with spaces or glob characters arrive whole.
constexpr std::string_view HELPERS = R"(# bash completion for ovicraft: commands, options, and the files each argument takes.
# Generated from the program's command table at build time.

# Adds to COMPREPLY the folders, and the files matching the extglob pattern $1 (none when
# it is empty), whose names begin with the word being completed.
_ovicraft_files()
{
    local cur=${COMP_WORDS[COMP_CWORD]} extglob
    extglob=$(shopt -p extglob)
    shopt -s extglob
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$cur")
    if [[ -n $1 ]]; then
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X "!$1" -- "$cur")
    fi
    eval "$extglob"
    compopt -o filenames 2>/dev/null
    return 0
}

# Adds to COMPREPLY the words of $1 that begin with the word being completed.
_ovicraft_words()
{
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$1" -- "${COMP_WORDS[COMP_CWORD]}")
    return 0
}

# Prints how many arguments come from word $1 up to the word being completed, and 1 when
# "--" came among them (0 otherwise). The other parameters are the options that take a value.
_ovicraft_position()
{
    local first=$1 count=0 ended=0 k word
    shift
    for ((k = first; k < COMP_CWORD; k++)); do
        word=${COMP_WORDS[k]}
        if ((ended)) || [[ $word != -?* ]]; then
            count=$((count + 1))
        elif [[ $word == -- ]]; then
            ended=1
        elif [[ " $* " == *" $word "* ]]; then
            k=$((k + 1))
        fi
    done
    printf '%s %s\n' "$count" "$ended"
}

)";

std::string_view firstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

std::string join(const std::vector<std::string_view>& words) {
    std::string text;
    for (const auto word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

void addUnique(std::vector<std::string_view>& words, std::string_view word) {
    if (std::ranges::find(words, word) == words.end()) words.push_back(word);
}

// "*.@([cC]16|[sS][pP][rR])": the extensions in any letter case.
std::string extensionPattern(const std::vector<std::string_view>& extensions) {
    std::string pattern = "*.@(";
    for (std::size_t k = 0; k < extensions.size(); ++k) {
        if (k > 0) pattern += '|';
        for (const char c : extensions[k]) {
            const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            pattern += lower == upper ? std::string(1, c) : std::string{'[', lower, upper, ']'};
        }
    }
    return pattern + ')';
}

// The lines that fill COMPREPLY for one value, at the given indent.
std::string completionLines(const ValueCompletion& completion, const std::string& indent) {
    std::string lines;
    if (!completion.words.empty()) lines += indent + "_ovicraft_words \"" + join(completion.words) + "\"\n";
    if (!completion.extensions.empty()) {
        lines += indent + "_ovicraft_files '" + extensionPattern(completion.extensions) + "'\n";
    } else if (completion.folders) {
        lines += indent + "_ovicraft_files ''\n";
    }
    return lines.empty() ? indent + ":\n" : lines;
}

std::string commandBranch(const cli::CommandSpec& spec) {
    const std::string name(spec.name);
    std::vector<std::string_view> valueOptions;
    std::vector<std::string_view> allOptions;
    for (const auto& option : spec.options) {
        allOptions.push_back(option.name);
        if (!option.valueName.empty()) valueOptions.push_back(option.name);
    }
    for (const auto& common : cli::commonOptions()) {
        // "-h, --help" offers its long form.
        const auto shown = common.name.substr(common.name.rfind(' ') + 1);
        allOptions.push_back(shown);
        if (!common.valueName.empty()) valueOptions.push_back(shown);
    }
    const std::size_t firstArgument = name.find(' ') == std::string::npos ? 2 : 3;

    std::string branch = "        \"" + name + "\")\n";
    branch += "            read -r position ended < <(_ovicraft_position " + std::to_string(firstArgument) + " " +
              join(valueOptions) + ")\n";
    branch += "            if ((!ended)); then\n";
    if (!valueOptions.empty()) {
        // Options whose values complete alike share one pattern.
        std::vector<std::pair<std::string, std::string>> patterns;  // lines, "--a|--b"
        for (const auto& option : spec.options) {
            if (option.valueName.empty()) continue;
            auto lines = completionLines(valueCompletion(spec.name, option.valueName), "                        ");
            const auto same = std::ranges::find(patterns, lines, &std::pair<std::string, std::string>::first);
            if (same == patterns.end()) {
                patterns.emplace_back(std::move(lines), std::string(option.name));
            } else {
                same->second += "|" + std::string(option.name);
            }
        }
        branch += "                case $prev in\n";
        for (const auto& [lines, names] : patterns) {
            branch += "                    " + names + ")\n" + lines + "                        return 0 ;;\n";
        }
        branch += "                esac\n";
    }
    branch += "                if [[ $cur == -* ]]; then\n";
    branch += "                    _ovicraft_words \"" + join(allOptions) + "\"\n";
    branch += "                    return 0\n";
    branch += "                fi\n";
    branch += "            fi\n";
    branch += "            case $position in\n";
    for (std::size_t k = 0; k < spec.positionals.size(); ++k) {
        branch += "                " + std::to_string(k) + ")\n";
        branch += completionLines(valueCompletion(spec.name, spec.positionals[k].name), "                    ");
        branch += "                    ;;\n";
    }
    branch += "            esac\n";
    branch += "            ;;\n";
    return branch;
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
    const auto subcommands = [&](std::string_view group) {
        std::vector<std::string_view> words;
        for (const auto& command : commands) {
            if (firstWord(command.spec.name) == group && command.spec.name != group) {
                words.push_back(command.spec.name.substr(group.size() + 1));
            }
        }
        return join(words);
    };

    std::string script(HELPERS);
    script += "_ovicraft()\n{\n";
    script += "    COMPREPLY=()\n";
    script += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} command position ended\n";
    script += "    if ((COMP_CWORD == 1)); then\n";
    script += "        if [[ $cur == -* ]]; then\n";
    script += "            _ovicraft_words \"--help --version\"\n";
    script += "        else\n";
    script += "            _ovicraft_words \"" + join(topWords) + " help\"\n";
    script += "        fi\n";
    script += "        return 0\n";
    script += "    fi\n";
    // "ovicraft help COMMAND" names a command, or a group and its sub-command.
    script += "    if [[ ${COMP_WORDS[1]} == help ]]; then\n";
    script += "        if ((COMP_CWORD == 2)); then\n";
    script += "            _ovicraft_words \"" + join(topWords) + "\"\n";
    script += "        elif ((COMP_CWORD == 3)); then\n";
    script += "            case ${COMP_WORDS[2]} in\n";
    for (const auto group : groups) {
        script += "                " + std::string(group) + ") _ovicraft_words \"" + subcommands(group) + "\" ;;\n";
    }
    script += "            esac\n";
    script += "        fi\n";
    script += "        return 0\n";
    script += "    fi\n";
    script += "    command=${COMP_WORDS[1]}\n";
    script += "    case $command in\n";
    for (const auto group : groups) {
        script += "        " + std::string(group) + ")\n";
        script += "            if ((COMP_CWORD == 2)); then\n";
        script += "                _ovicraft_words \"" + subcommands(group) + "\"\n";
        script += "                return 0\n";
        script += "            fi\n";
        script += "            command=\"$command ${COMP_WORDS[2]}\"\n";
        script += "            ;;\n";
    }
    script += "    esac\n";
    script += "    case $command in\n";
    for (const auto& command : commands) script += commandBranch(command.spec);
    script += "    esac\n";
    script += "    return 0\n";
    script += "}\n\n";
    script += "complete -F _ovicraft ovicraft\n";
    return script;
}

}  // namespace ovicraft::cli_docs
