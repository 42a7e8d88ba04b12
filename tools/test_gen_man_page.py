#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests of the manual page's generator and check (tools/gen_man_page.py) against the built game.

    python3 tools/test_gen_man_page.py BUILD/skylift
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_man_page  # noqa: E402

BINARY = None


class ManPageCheck(unittest.TestCase):
    def page(self, edit):
        """A copy of the committed page with `edit` applied to its text."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "skylift.6")
        with open(gen_man_page.PAGE, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(edit(text))
        return path

    def test_cases(self):
        cases = [
            # (what, edit of the page, the text the problem contains, or None when it passes)
            ("as committed", lambda t: t, None),
            ("an option dropped by hand", lambda t: t.replace(".B \\-\\-no\\-vsync\n", "", 1), "differs"),
            ("a default key edited by hand", lambda t: t.replace("W, Up;", "Z, Up;", 1), "differs"),
            ("the exit status cut", lambda t: t.split(".SH EXIT STATUS")[0], "differs"),
        ]
        for what, edit, expect in cases:
            with self.subTest(what):
                problem = gen_man_page.check(BINARY, self.page(edit))
                if expect is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIsNotNone(problem)
                    self.assertIn(expect, problem)

    def test_the_page_names_every_option_of_the_help_and_what_it_promised(self):
        helped = subprocess.run([BINARY, "--help"], capture_output=True, text=True).stdout
        options = set(re.findall(r"^\s+(--[a-z-]+)", helped.split("Settings (", 1)[0], re.M))
        self.assertGreater(len(options), 15)
        text = gen_man_page.page(BINARY)
        for o in sorted(options - gen_man_page.TOOL_OPTIONS):
            self.assertIn(o.replace("-", "\\-"), text, o)
        for promised in ["\\-\\-cache\\-dir", "\\-\\-width", "\\-\\-height", "\\-\\-no\\-vsync", ".B 3\n",
                         "$XDG_CACHE_HOME/skylift/navmesh/", ".B Fire\nReturn, left click", ".B Weapon 2\n"]:
            self.assertIn(promised, text)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else gen_man_page.default_binary()
    unittest.main()
