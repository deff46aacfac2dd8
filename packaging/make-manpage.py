#!/usr/bin/env python3
"""Writes a program's man page from its own --help (and every command's --help), gzipped when OUTPUT ends in .gz.

  make-manpage.py --executable build/cli/clustertool --name "..." --version 1.4 --date "December 2026"
                  [--see-also clusteredit] [--include EXTRA] OUTPUT

EXTRA adds what the help does not say: "[SECTION]" lines, each followed by text laid out as help is (paragraphs,
entries "  TERM" with their text indented below); a DESCRIPTION section is added to the help's description.
"""

import argparse
import gzip
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helptext  # noqa: E402


def escape(text):
    """Text for roff: backslashes and minus signs escaped, characters beyond ASCII as named glyphs."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "".join(char if ord(char) < 128 else f"\\[u{ord(char):04X}]" for char in text)


def text_line(text):
    """A line of running text; one that began with a control character would be read as a request."""
    text = escape(text)
    return "\\&" + text if text.startswith((".", "'")) else text


def quoted(text):
    return '"' + escape(text).replace('"', '\\(dq') + '"'


def write_blocks(out, blocks, skip_commands=False):
    for block in blocks:
        if block.is_list:
            if skip_commands and helptext.is_command_list(block):
                continue
            for entry in block.entries:
                out.append(".TP")
                out.append("\\fB" + escape(entry.term) + "\\fR")
                out.append(text_line(entry.text) if entry.text else "\\&")
        else:
            out.append(".PP")
            out.append(text_line(block.text))


def write_commands(out, commands):
    for command in commands:
        out.append(".SS " + quoted(" ".join([command.name, command.synopsis]).strip()))
        blocks = command.help.blocks or [helptext.Block(text=command.summary)]
        write_blocks(out, blocks, skip_commands=bool(command.subcommands))
        write_commands(out, command.subcommands)


def read_extra(path):
    """The sections of an EXTRA file: [(SECTION, blocks)]."""
    sections = []
    with open(path, encoding="utf-8") as file:
        lines = file.read().splitlines()
    for line in lines:
        if line.startswith("[") and line.rstrip().endswith("]"):
            sections.append((line.strip()[1:-1], []))
        elif sections:
            sections[-1][1].append(line)
        elif line.strip():
            raise ValueError(f"{path}: text before the first [SECTION]")
    return [(section, helptext.parse_help("\n".join(body), "").blocks) for section, body in sections]


def manpage(program, name, version, date, see_also, help_text, commands, extra=()):
    extra = dict(extra)
    out = [
        f'.TH {program.upper()} 1 {quoted(date)} {quoted(program + " " + version)} "User Commands"',
        # Left-aligned and unhyphenated, so that option names and paths stay whole.
        ".ad l",
        ".nh",
        ".SH NAME",
        f"{escape(program)} \\- {escape(name)}",
        ".SH SYNOPSIS",
        ".nf",
    ]
    for line in help_text.usage:
        arguments = line[len(program):]
        out.append("\\fB" + escape(program) + "\\fR" + escape(arguments))
    out.append(".fi")

    paragraphs = [block for block in help_text.blocks if not block.is_list]
    lists = [block for block in help_text.blocks if block.is_list]
    out.append(".SH DESCRIPTION")
    write_blocks(out, paragraphs + extra.pop("DESCRIPTION", []))
    for block in lists:
        out.append(".SH " + escape(block.heading.upper() if block.heading else "OPTIONS"))
        if commands and helptext.is_command_list(block):
            write_commands(out, commands)
        else:
            write_blocks(out, [block])
    for section, blocks in extra.items():
        out.append(".SH " + escape(section))
        write_blocks(out, blocks)
    if see_also:
        out.append(".SH SEE ALSO")
        out.append(",\n".join(f"\\fB{escape(page)}\\fR(1)" for page in see_also))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--program", help="the name the page is for (default: the executable's file name)")
    parser.add_argument("--name", required=True, help="the one-line description of the NAME section")
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--see-also", action="append", default=[])
    parser.add_argument("--include", help="a file of further sections")
    parser.add_argument("output")
    args = parser.parse_args()

    program = args.program or os.path.basename(args.executable)
    help_text, commands = helptext.read_program(args.executable, program)
    extra = read_extra(args.include) if args.include else []
    page = manpage(program, args.name, args.version, args.date, args.see_also, help_text, commands, extra)
    page = page.encode("ascii")
    if args.output.endswith(".gz"):
        # Best compression and no name or time in the gzip header: the same help gives the same bytes.
        with open(args.output, "wb") as file, gzip.GzipFile(
            filename="", mode="wb", fileobj=file, compresslevel=9, mtime=0
        ) as compressed:
            compressed.write(page)
    else:
        with open(args.output, "wb") as file:
            file.write(page)


if __name__ == "__main__":
    main()
