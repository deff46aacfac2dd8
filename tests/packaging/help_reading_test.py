"""The man page and completion writers over a small program whose help has what the real programs' help may grow:
commands of two words ("mod create"), a command group whose own help lists its subcommands, repeated arguments,
options with values, and text that roff would misread (a leading dot, backslashes, characters beyond ASCII)."""

import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.join(HERE, "..", "..", "packaging")
sys.path.insert(0, HERE)
from completion_harness import complete, render_manpage  # noqa: E402

HELP = {
    "": """\
        Usage: kit COMMAND ARGS...
               kit COMMAND --help
               kit --help | --version

        Edits things.

        Commands:
          info FILE.vbf [--json]
              show a file
          replace FILE.vbf OUT.vbf PICTURE IMAGE [PICTURE IMAGE ...]
              replace pictures
          mod create STOCK.vbf MODDED.vbf MOD.zip [--name N] [--dry-run]
              write a mod
          mod info MOD.zip [--json]
              show a mod
          font SUBCOMMAND ...
              work on fonts

        Exit status: 0 on success.
        """,
    "info": """\
        Usage: kit info FILE.vbf [--json]

        Shows a file; names print control characters as \\xNN.
        .hidden is shown too, at 5 \u00b0C.

          --json   print JSON
        """,
    "replace": """\
        Usage: kit replace FILE.vbf OUT.vbf PICTURE IMAGE [PICTURE IMAGE ...]

        Replaces pictures.
        """,
    "mod create": """\
        Usage: kit mod create STOCK.vbf MODDED.vbf MOD.zip [--name N] [--dry-run]

        Writes a mod.

          --name N    the mod's name, which may be long enough to go on
                      to a second line
          --dry-run   write nothing
        """,
    "mod info": """\
        Usage: kit mod info MOD.zip [--json]

        Shows a mod.
        """,
    "font": """\
        Usage: kit font SUBCOMMAND ...

        Works on fonts.

        Commands:
          list THEME.vbf
              list the fonts
          export THEME.vbf DIR [--overwrite]
              write the fonts
        """,
    "font list": """\
        Usage: kit font list THEME.vbf

        Lists the fonts.
        """,
    "font export": """\
        Usage: kit font export THEME.vbf DIR [--overwrite]

        Writes the fonts into DIR.
        """,
}

FAKE_PROGRAM = """\
#!/usr/bin/env python3
import sys
HELP = {help!r}
words = sys.argv[1:]
if words[-1:] != ["--help"] or " ".join(words[:-1]) not in HELP:
    sys.exit(2)
print(HELP[" ".join(words[:-1])], end="")
"""


class HelpReadingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = cls.folder.name
        cls.program = os.path.join(root, "kit")
        with open(cls.program, "w") as file:
            file.write(FAKE_PROGRAM.format(help={key: textwrap.dedent(text) for key, text in HELP.items()}))
        os.chmod(cls.program, stat.S_IRWXU)
        cls.manpage = os.path.join(root, "kit.1.gz")
        cls.completion = os.path.join(root, "kit-completion")
        for script, arguments in (
            ("make-manpage.py", ["--name", "edit things", "--version", "2.0", "--date", "May 2030", cls.manpage]),
            ("make-completion.py", [cls.completion]),
        ):
            subprocess.run(
                [sys.executable, "-B", os.path.join(PACKAGING, script), "--executable", cls.program, *arguments],
                check=True,
            )
        cls.files = os.path.join(root, "files")
        for path in ("a.vbf", "b.VBF", "mod.zip", "notes.txt", "-odd.vbf", "pics/x.png"):
            os.makedirs(os.path.dirname(os.path.join(cls.files, path)), exist_ok=True)
            open(os.path.join(cls.files, path), "w").close()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_manpage_holds_every_command_and_renders_cleanly(self):
        text, words, warnings = render_manpage(self.manpage)
        self.assertEqual(warnings, "")
        for heading in (
            "info FILE.vbf [--json]",
            "mod create STOCK.vbf MODDED.vbf MOD.zip [--name N] [--dry-run]",
            "mod info MOD.zip [--json]",
            "font SUBCOMMAND ...",
            "font list THEME.vbf",
            "font export THEME.vbf DIR [--overwrite]",
        ):
            self.assertIn("\n   " + heading + "\n", text)
        for phrase in (
            "kit - edit things",
            "kit COMMAND --help",
            "control characters as \\xNN. .hidden is shown too, at 5 \u00b0C.",
            "the mod's name, which may be long enough to go on to a second line",
            "Exit status: 0 on success.",
            "Writes the fonts into DIR.",
        ):
            self.assertIn(phrase, words)
        # The group's list of subcommands is not printed a second time as a plain list.
        self.assertEqual(text.count("list the fonts"), 0)

    def test_completion_offers_what_each_position_takes(self):
        cases = [
            ("kit ", ["font", "info", "mod", "replace"], "the first words of all commands"),
            ("kit -", ["--help", "--version"], "the program's own options"),
            ("kit mod ", ["create", "info"], "the second words of two-word commands"),
            ("kit font ", ["export", "list"], "the subcommands of a group"),
            ("kit font export -", ["--help", "--overwrite"], "a subcommand's options"),
            ("kit mod create -", ["--dry-run", "--help", "--name"], "options of a two-word command"),
            ("kit mod create --name ", [], "nothing for an option's value"),
            ("kit mod create --name x ", ["-odd.vbf", "a.vbf", "b.VBF", "pics"], "the value is no positional argument"),
            ("kit mod create a.vbf a.vbf ", ["mod.zip", "pics"], "the argument's file type"),
            ("kit font export a.vbf ", ["pics"], "folders for DIR"),
            ("kit replace a.vbf b.vbf x y x ", ["-odd.vbf", "a.vbf", "b.VBF", "mod.zip", "notes.txt", "pics"],
             "repeated arguments"),
            ("kit info -", ["--help", "--json"], "options, not files, for a dash"),
            ("kit info -- -", ["-odd.vbf"], "files after --"),
            ("kit nosuch ", [], "nothing after an unknown command"),
            ("kit info a.vbf ", [], "nothing beyond the last argument"),
        ]
        offers = complete(self.completion, [line for line, _, _ in cases], self.files)
        for (line, expected, why), offered in zip(cases, offers):
            with self.subTest(line=line, why=why):
                self.assertEqual(offered, expected)


if __name__ == "__main__":
    unittest.main()
