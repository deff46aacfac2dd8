"""A program's own --help output, read into the parts that its man page and its shell completion are made of.

Both programs print plain help: "Usage:" lines, paragraphs, and lists of entries ("  --json   print ...",
"  info FILE.vbf [--json]" with its summary indented below), a list possibly under a heading ("Commands:").
Reading the help instead of keeping a second copy of it keeps the man pages and the completion in step with
the programs: a new command or option shows up as soon as the program lists it.
"""

import os
import re
import subprocess
from dataclasses import dataclass, field

COMMAND_WORD = re.compile(r"^[a-z][a-z0-9-]*$")
# Help texts are nested only as deep as command groups ("mod create"); this bounds a help that lists itself.
MAX_COMMAND_DEPTH = 3


@dataclass
class Entry:
    """One item of a list: its term ("--width W", "-h, --help", "info FILE.vbf [--json]") and what it says."""

    term: str
    text: str


@dataclass
class Block:
    """A paragraph (`entries` empty) or a list of entries, under `heading` when the help gives one."""

    text: str = ""
    heading: str = ""
    entries: list = field(default_factory=list)

    @property
    def is_list(self):
        return bool(self.entries)


@dataclass
class HelpText:
    usage: list  # the usage lines, each without "Usage:" but with the program's name
    blocks: list  # paragraphs and lists in the order the help prints them


@dataclass
class Command:
    """One command of a program with subcommands: its words ("info", or "mod create"), the argument synopsis
    that follows them, its one-line summary and its own help."""

    words: list
    synopsis: str
    summary: str
    help: HelpText
    subcommands: list = field(default_factory=list)

    @property
    def name(self):
        return " ".join(self.words)


def indentation(line):
    return len(line) - len(line.lstrip(" "))


def split_term(line):
    """"  --json   print one document" -> ("--json", "print one document"); a line without a gap of two spaces
    is all term."""
    parts = re.split(r" {2,}", line.strip(), maxsplit=1)
    return parts[0], parts[1] if len(parts) > 1 else ""


def parse_entries(lines):
    """Lines of a list: an entry starts at the list's indentation; deeper lines continue it."""
    base = indentation(lines[0])
    entries = []
    for line in lines:
        if indentation(line) <= base or not entries:
            entries.append(Entry(*split_term(line)))
        else:
            entries[-1].text = (entries[-1].text + " " + line.strip()).strip()
    return entries


def parse_chunk(lines):
    """Blocks of one run of non-blank lines: a heading ("Options:") with the entries below it, paragraph lines at
    the margin, entries indented."""
    blocks = []
    heading = ""
    index = 0
    if len(lines) > 1 and indentation(lines[0]) == 0 and lines[0].endswith(":") and indentation(lines[1]) > 0:
        heading = lines[0][:-1].strip()
        index = 1
    while index < len(lines):
        indented = indentation(lines[index]) > 0
        end = index
        while end < len(lines) and (indentation(lines[end]) > 0) == indented:
            end += 1
        run = lines[index:end]
        if indented:
            blocks.append(Block(heading=heading, entries=parse_entries(run)))
        else:
            blocks.append(Block(text=" ".join(line.strip() for line in run)))
        heading = ""
        index = end
    return blocks


def parse_help(text, program):
    """Reads one help text. The usage lines name `program` whatever path the program was started by."""
    lines = text.expandtabs().splitlines()
    usage = []
    index = 0
    if lines and lines[0].startswith("Usage:"):
        margin = len("Usage:") + 1
        usage.append(lines[0][len("Usage:"):].strip())
        index = 1
        while index < len(lines) and lines[index].strip() and indentation(lines[index]) >= margin:
            usage.append(lines[index].strip())
            index += 1
    usage = [re.sub(r"^\S+", program, line) for line in usage]

    blocks = []
    chunk = []
    for line in lines[index:] + [""]:
        if line.strip():
            chunk.append(line.rstrip())
        elif chunk:
            blocks.extend(parse_chunk(chunk))
            chunk = []
    return HelpText(usage=usage, blocks=blocks)


def is_command_list(block):
    """Whether a block is a list of commands: a list whose heading names them ("Commands:")."""
    return block.is_list and "command" in block.heading.lower()


def command_list(help_text):
    """The entries of the help's list of commands, or none."""
    for block in help_text.blocks:
        if is_command_list(block):
            return block.entries
    return []


def command_words(term):
    """ "info FILE.vbf [--json]" -> (["info"], "FILE.vbf [--json]"): the command's words are the lowercase words
    before its first argument."""
    tokens = term.split()
    count = 0
    while count < len(tokens) and COMMAND_WORD.match(tokens[count]):
        count += 1
    return tokens[:count], " ".join(tokens[count:])


def run_help(executable, arguments):
    environment = dict(os.environ, LC_ALL="C.UTF-8", COLUMNS="100")
    result = subprocess.run(
        [executable, *arguments, "--help"], capture_output=True, text=True, env=environment, timeout=60
    )
    if result.returncode != 0:
        raise RuntimeError(
            f"'{executable} {' '.join(arguments + ['--help'])}' exited with {result.returncode}: {result.stderr}"
        )
    return result.stdout


def read_commands(executable, program, help_text, parent_words=(), depth=1):
    """Every command the help lists, each with its own help; a command whose help lists commands of its own
    (a command group) gets them as subcommands."""
    commands = []
    for entry in command_list(help_text):
        words, synopsis = command_words(entry.term)
        if not words:
            continue
        if list(parent_words) != words[: len(parent_words)]:
            words = list(parent_words) + words
        own_help = parse_help(run_help(executable, words), program)
        command = Command(words=words, synopsis=synopsis, summary=entry.text, help=own_help)
        if depth < MAX_COMMAND_DEPTH:
            command.subcommands = read_commands(executable, program, own_help, words, depth + 1)
        commands.append(command)
    return commands


def read_program(executable, program):
    """The program's help and, when it lists commands, every command's help."""
    help_text = parse_help(run_help(executable, []), program)
    return help_text, read_commands(executable, program, help_text)


def all_commands(commands):
    """The commands and, depth first, their subcommands."""
    for command in commands:
        yield command
        yield from all_commands(command.subcommands)


@dataclass
class Option:
    names: list  # "-h", "--help"
    takes_value: bool


def options_of_term(term):
    """ "-h, --help" -> one option with two names; "--width W", "--seed=S", "--name <value>" take a value."""
    names = []
    takes_value = False
    for alias in term.split(", "):
        match = re.match(r"^(--?[A-Za-z0-9][A-Za-z0-9-]*)([ =].*)?$", alias.strip())
        if not match:
            return None
        names.append(match.group(1))
        takes_value = takes_value or bool(match.group(2))
    return Option(names=names, takes_value=takes_value)


def synopsis_groups(synopsis):
    """ "FILE.vbf [--width W] [PICTURE IMAGE ...]" -> ["FILE.vbf", "[--width W]", "[PICTURE IMAGE ...]"]"""
    return re.findall(r"\[[^\[\]]*\]|\S+", synopsis)


def options_of(help_text, synopsis=""):
    """The options a help names, in its synopsis (or usage lines) and in its lists of entries."""
    found = {}

    def add(option):
        key = option.names[-1]
        if key in found:
            found[key].takes_value = found[key].takes_value or option.takes_value
        else:
            found[key] = option

    texts = [synopsis] + [re.sub(r"^\S+", "", line) for line in help_text.usage]
    for text in texts:
        for group in synopsis_groups(text):
            for alternative in group.strip("[]").split("|"):
                tokens = alternative.split()
                if tokens and tokens[0].startswith("-"):
                    value = len(tokens) > 1 and not tokens[1].startswith("-") and tokens[1] != "..."
                    add(Option(names=[tokens[0].split("=")[0]], takes_value=value or "=" in tokens[0]))
    for block in help_text.blocks:
        for entry in block.entries:
            if entry.term.startswith("-"):
                option = options_of_term(entry.term)
                if option:
                    add(option)
    return list(found.values())


def options_of_every_command(help_text):
    """The options that a program's usage offers after any command ("clustertool COMMAND --help")."""
    lines = [line for line in help_text.usage if len(line.split()) > 1 and "COMMAND" in line.split()[1]]
    return options_of(HelpText(usage=lines, blocks=[]))


@dataclass
class Positionals:
    """The kinds of a command's positional arguments, in order; the ones from `repeat_from` on repeat."""

    kinds: list
    repeat_from: int = -1


def argument_kind(token):
    """What a shell should offer for an argument: "dir" for a folder, an extension for a file of one type
    ("FILE.vbf" -> "vbf"), "file" for any file."""
    token = token.rstrip(".")
    match = re.search(r"\.([A-Za-z0-9]+)$", token)
    if match:
        return match.group(1).lower()
    if token.endswith("DIR"):
        return "dir"
    return "file"


def positionals_of(synopsis):
    """The positional arguments of a synopsis: "A [B]" and "A [B C ...]" (B and C repeat) and "ARGS...". """
    kinds = []
    repeat_from = -1
    for group in synopsis_groups(synopsis):
        tokens = group.strip("[]").split()
        if not tokens or tokens[0].startswith("-") or "|" in group:
            continue
        repeats = tokens[-1] in ("...", "…") or tokens[-1].endswith("...")
        tokens = [token for token in tokens if token not in ("...", "…")]
        if repeats and repeat_from < 0:
            repeat_from = len(kinds)
        kinds.extend(argument_kind(token) for token in tokens)
    return Positionals(kinds=kinds, repeat_from=repeat_from)
