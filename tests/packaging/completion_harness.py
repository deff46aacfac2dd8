"""Runs a bash completion function as bash would for a command line, and renders man pages as a user sees them."""

import re
import shlex
import subprocess

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def complete(completion_file, lines, cwd):
    """For each command line, the words the completion offers for its last word (a trailing space starts an empty
    word). One bash runs every line, each in a subshell of its own."""
    program = lines[0].split(" ")[0]
    script = [
        f"source {BASH_COMPLETION} || exit 1",
        f"source {shlex.quote(completion_file)} || exit 1",
        f"function=$(complete -p {shlex.quote(program)}) || exit 1",
        "function=${function#*-F }; function=${function%% *}",
    ]
    for line in lines:
        words = line.split(" ")
        script += [
            "(",
            "COMP_WORDS=(" + " ".join(shlex.quote(word) for word in words) + ")",
            f"COMP_CWORD={len(words) - 1}",
            f"COMP_LINE={shlex.quote(line)}",
            f"COMP_POINT={len(line)}",
            '"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"',
            'printf "%s\\n" "${COMPREPLY[@]}"',
            ")",
            "echo @@@",
        ]
    result = subprocess.run(
        ["bash", "--norc", "--noprofile", "-c", "\n".join(script)], cwd=cwd, capture_output=True, text=True, check=True
    )
    offers = result.stdout.split("@@@\n")[: len(lines)]
    return [sorted(word for word in offer.splitlines() if word) for offer in offers]


def render_manpage(path):
    """(text, text with each run of white space as one space, warnings) of a man page rendered as man(1) shows
    it, with every groff warning on."""
    result = subprocess.run(
        ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", path],
        capture_output=True,
        text=True,
        env={"LC_ALL": "C.UTF-8", "MANWIDTH": "100", "MANROFFSEQ": "", "PATH": "/usr/bin:/bin"},
        check=True,
    )
    # Bold and underlined letters come as "X\bX" and "_\bX"; justified lines have runs of spaces.
    text = re.sub(".\b", "", result.stdout)
    return text, " ".join(text.split()), result.stderr
