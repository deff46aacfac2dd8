#!/usr/bin/env python3
"""Writes the bash completion of a program with commands from its own --help and every command's --help.

  make-completion.py --executable build/cli/clustertool OUTPUT

It offers the commands (and the subcommands of a command group), each command's options, nothing after an option
that takes a value, and for a positional argument the files its synopsis asks for: folders for DIR, *.vbf files
for FILE.vbf, any file otherwise.
"""

import argparse
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helptext  # noqa: E402

BODY = r"""
    # The command: as many words after the program's name as name a command or a command group.
    local command="" next entry index=1 known
    while ((index < cword)); do
        next="${command:+$command }${words[index]}"
        known=""
        for entry in "${commands[@]}"; do
            if [[ $entry == "$next" || $entry == "$next "* ]]; then
                known=1
                break
            fi
        done
        [[ $known ]] || break
        command=$next
        ((index++))
    done

    local flags="" values="" subwords="" repeat=-1
    local -a kinds=()
    case $command in
@CASES@
        *) return ;;
    esac

    # Where the current word stands among the positional arguments: options and their values do not count,
    # and after "--" every word is positional.
    local position=0 ended="" i
    for ((i = index; i < cword; i++)); do
        if [[ ! $ended ]]; then
            if [[ ${words[i]} == -- ]]; then
                ended=1
                continue
            fi
            if [[ ${words[i]} == -* ]]; then
                [[ " $values " == *" ${words[i]} "* ]] && ((i++))
                continue
            fi
        fi
        ((position++))
    done

    # A value of an option is the user's to type.
    [[ $split == true && ! $ended ]] && return
    [[ ! $ended && " $values " == *" $prev "* ]] && return
    if [[ ! $ended && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$flags $values" -- "$cur"))
        return
    fi
    if [[ $subwords ]] && ((index == cword)); then
        COMPREPLY=($(compgen -W "$subwords" -- "$cur"))
        return
    fi
    if ((position >= ${#kinds[@]})); then
        ((repeat >= 0)) || return
        position=$((repeat + (position - repeat) % (${#kinds[@]} - repeat)))
    fi
    case ${kinds[position]} in
        dir) _filedir -d ;;
        file) _filedir ;;
        *) _filedir "${kinds[position]}" ;;
    esac
"""


def words(items):
    return shlex.quote(" ".join(items))


def option_words(options):
    flags, values = [], []
    for option in options:
        names = values if option.takes_value else flags
        names.extend(name for name in option.names if name not in flags + values)
    return flags, values


def case(name, options, subwords=(), positionals=None):
    flags, values = option_words(options)
    lines = [f"        {shlex.quote(name)})", f"            flags={words(flags)}", f"            values={words(values)}"]
    if subwords:
        lines.append(f"            subwords={words(subwords)}")
    if positionals and positionals.kinds:
        lines.append(f"            kinds=({' '.join(shlex.quote(kind) for kind in positionals.kinds)})")
        lines.append(f"            repeat={positionals.repeat_from}")
    lines.append("            ;;")
    return "\n".join(lines)


def first_words(commands, depth):
    seen = []
    for command in commands:
        word = command.words[depth]
        if word not in seen:
            seen.append(word)
    return seen


def completion(program, help_text, commands):
    function = "_" + program.replace("-", "_")
    everything = list(helptext.all_commands(commands))
    cases = [case("", helptext.options_of(help_text), subwords=first_words(commands, 0))]
    # Multi-word commands listed directly ("mod create") make their first words groups of their own.
    groups = {}
    for command in everything:
        for length in range(1, len(command.words)):
            prefix = " ".join(command.words[:length])
            groups.setdefault(prefix, [])
            if command.words[length] not in groups[prefix]:
                groups[prefix].append(command.words[length])
    listed = {command.name for command in everything}
    for prefix, subwords in groups.items():
        if prefix not in listed:
            cases.append(case(prefix, [], subwords=subwords))
    every = helptext.options_of_every_command(help_text)
    for command in everything:
        options = helptext.options_of(command.help, command.synopsis) + every
        subwords = groups.get(command.name, [])
        cases.append(case(command.name, options, subwords, helptext.positionals_of(command.synopsis)))

    names = " ".join(shlex.quote(command.name) for command in everything)
    return (
        f"# bash completion for {program}: written from '{program} --help' and each command's --help when\n"
        f"# {program} was built.\n"
        f"{function}()\n"
        "{\n"
        "    local cur prev words cword split\n"
        "    _init_completion -s || return\n"
        f"    local -a commands=({names})\n"
        + BODY.replace("@CASES@", "\n".join(cases))
        + "} &&\n"
        f"    complete -F {function} {program}\n"
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--program", help="the command the completion is for (default: the executable's name)")
    parser.add_argument("output")
    args = parser.parse_args()

    program = args.program or os.path.basename(args.executable)
    help_text, commands = helptext.read_program(args.executable, program)
    with open(args.output, "w", encoding="utf-8") as file:
        file.write(completion(program, help_text, commands))


if __name__ == "__main__":
    main()
