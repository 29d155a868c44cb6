# bash completion for ovicraft: commands, options, and the files each argument takes.
# The word lists it reads follow this file in the installed script, made at build time
# from the program's command table:
#   _ovicraft_commands                    the commands and groups, one line
#   _ovicraft_subcommands[GROUP]          a group's sub-commands
#   _ovicraft_options[COMMAND]            every option of a command
#   _ovicraft_value_options[COMMAND]      the options that take a value
#   _ovicraft_value_words[KEY]            words offered for a value; KEY is "COMMAND --option"
#                                         or "COMMAND #N" for the Nth argument (from 0), and
#                                         "COMMAND #*" for those after the last when it repeats
#   _ovicraft_value_files[KEY]            extglob pattern of the files offered for it (empty: folders only)
# shellcheck shell=bash disable=SC2154

# Adds to COMPREPLY the folders, and the files matching the extglob pattern $1 (none when
# it is empty), whose names begin with the word being completed. Filled with mapfile rather
# than a word-split $(compgen ...), so that names with spaces or glob characters arrive whole.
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

# Adds to COMPREPLY what the value named by key $1 takes: its words, then its files.
_ovicraft_value()
{
    _ovicraft_words "${_ovicraft_value_words[$1]}"
    if [[ ${_ovicraft_value_files[$1]+set} ]]; then
        _ovicraft_files "${_ovicraft_value_files[$1]}"
    fi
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

_ovicraft()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} command position ended first=2
    local -a value_options
    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            _ovicraft_words "--help --version"
        else
            _ovicraft_words "$_ovicraft_commands help"
        fi
        return 0
    fi
    # "ovicraft help COMMAND" names a command, or a group and its sub-command.
    if [[ ${COMP_WORDS[1]} == help ]]; then
        if ((COMP_CWORD == 2)); then
            _ovicraft_words "$_ovicraft_commands"
        elif ((COMP_CWORD == 3)) && [[ ${_ovicraft_subcommands[${COMP_WORDS[2]}]+set} ]]; then
            _ovicraft_words "${_ovicraft_subcommands[${COMP_WORDS[2]}]}"
        fi
        return 0
    fi
    command=${COMP_WORDS[1]}
    if [[ ${_ovicraft_subcommands[$command]+set} ]]; then
        if ((COMP_CWORD == 2)); then
            _ovicraft_words "${_ovicraft_subcommands[$command]}"
            return 0
        fi
        command="$command ${COMP_WORDS[2]}"
        first=3
    fi
    [[ ${_ovicraft_options[$command]+set} ]] || return 0
    read -r -a value_options <<<"${_ovicraft_value_options[$command]}"
    read -r position ended < <(_ovicraft_position "$first" "${value_options[@]}")
    if ((!ended)); then
        if [[ ${_ovicraft_value_words["$command $prev"]+set} ]]; then
            _ovicraft_value "$command $prev"
            return 0
        fi
        if [[ $cur == -* ]]; then
            _ovicraft_words "${_ovicraft_options[$command]}"
            return 0
        fi
    fi
    if [[ ${_ovicraft_value_words["$command #$position"]+set} ]]; then
        _ovicraft_value "$command #$position"
    elif [[ ${_ovicraft_value_words["$command #*"]+set} ]]; then
        _ovicraft_value "$command #*"
    fi
    return 0
}

complete -F _ovicraft ovicraft
