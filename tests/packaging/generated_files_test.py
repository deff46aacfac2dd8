"""The man pages and the bash completion that the build wrote hold every command and option the programs' help
lists today. The help is read here with plain patterns of its own, not with the generators' reader, so that a
command the reader misses is caught.

  generated_files_test.py --clustertool PATH --clusteredit PATH --generated BUILD/packaging
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from completion_harness import complete, render_manpage  # noqa: E402

PATHS = None


def help_of(program, *words):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(
        [program, *words, "--help"], capture_output=True, text=True, check=True, env=environment
    ).stdout


def command_words(line):
    """The leading lowercase words of a usage or heading line: "mod create A.vbf [--json]" -> "mod create"."""
    return re.match(r"^\s*((?:[a-z][a-z0-9-]*)(?: [a-z][a-z0-9-]*)*)", line).group(1)


def listed_commands(overview):
    """The commands of `clustertool --help`: the entry lines indented by two spaces under "Commands:"."""
    listing = overview.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
    return [command_words(line) for line in listing.splitlines() if re.match(r"^  \S", line)]


def options_in(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", text))


def sections_of(rendered):
    """Rendered subsections: heading line (indented by three spaces) -> the text below it."""
    sections = {}
    heading = None
    for line in rendered.splitlines():
        if re.match(r"^   \S", line):
            heading = line.strip()
            sections[heading] = ""
        elif re.match(r"^\S", line):
            heading = None
        elif heading:
            sections[heading] += line + "\n"
    return sections


class GeneratedFilesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.overview = help_of(PATHS.clustertool)
        cls.commands = listed_commands(cls.overview)
        cls.command_help = {command: help_of(PATHS.clustertool, *command.split()) for command in cls.commands}
        cls.completion = os.path.abspath(os.path.join(PATHS.generated, "completion", "clustertool"))

    def test_tool_manpage_holds_every_command_with_its_options(self):
        self.assertGreater(len(self.commands), 10)
        text, _, warnings = render_manpage(os.path.join(PATHS.generated, "man", "clustertool.1.gz"))
        self.assertEqual(warnings, "")
        sections = sections_of(text)
        for command in self.commands:
            with self.subTest(command=command):
                found = [heading for heading in sections if command_words(heading) == command]
                self.assertEqual(len(found), 1, f"one subsection for {command}")
                section = found[0] + "\n" + sections[found[0]]
                self.assertLessEqual(options_in(self.command_help[command]), options_in(section))

    def test_editor_manpage_holds_every_option(self):
        text, _, warnings = render_manpage(os.path.join(PATHS.generated, "man", "clusteredit.1.gz"))
        self.assertEqual(warnings, "")
        options = options_in(help_of(PATHS.clusteredit))
        self.assertIn("--quit-after-open", options)
        self.assertLessEqual(options, options_in(text))

    def test_completion_offers_every_command_and_its_options(self):
        lines = ["clustertool "] + [f"clustertool {command} -" for command in self.commands]
        offers = complete(self.completion, lines, tempfile.gettempdir())
        first_words = sorted({command.split()[0] for command in self.commands})
        self.assertEqual(offers[0], first_words)
        for command, offered in zip(self.commands, offers[1:]):
            with self.subTest(command=command):
                expected = options_in(self.command_help[command].split("\n", 1)[0]) | {"--help"}
                expected |= options_in(self.command_help[command])
                self.assertEqual(set(offered), expected)

    def test_completion_offers_the_files_each_argument_takes(self):
        cases = [
            ("clustertool export-pictures ", ["pics", "theme.vbf"], "a VBF file first"),
            ("clustertool export-pictures theme.vbf ", ["pics"], "then a folder"),
            ("clustertool objects-import theme.vbf ", ["objects.csv", "pics"], "then a CSV file"),
            ("clustertool sample out.vbf --seed ", [], "nothing for an option's value"),
            ("clustertool render-layout --width 800 ", ["pics", "theme.vbf"], "the value is no argument"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name in ("theme.vbf", "objects.csv", "notes.txt"):
                open(os.path.join(folder, name), "w").close()
            os.mkdir(os.path.join(folder, "pics"))
            offers = complete(self.completion, [line for line, _, _ in cases], folder)
        for (line, expected, why), offered in zip(cases, offers):
            with self.subTest(line=line, why=why):
                self.assertEqual(offered, expected)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--clustertool", required=True)
    parser.add_argument("--clusteredit", required=True)
    parser.add_argument("--generated", required=True)
    PATHS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
