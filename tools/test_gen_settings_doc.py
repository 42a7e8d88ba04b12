#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests of the README settings-table check (tools/gen_settings_doc.py) against the built game.

    python3 tools/test_gen_settings_doc.py BUILD/skylift
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_settings_doc  # noqa: E402

BINARY = None


class SettingsTableCheck(unittest.TestCase):
    def readme(self, edit):
        """A copy of the README with `edit` applied to its text."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "README.md")
        with open(gen_settings_doc.README, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(edit(text))
        return path

    def test_cases(self):
        cases = [
            # (what, edit of the README, the text the problem contains, or None when it passes)
            ("as committed", lambda t: t, None),
            ("a default edited by hand", lambda t: t.replace("| `1280` |", "| `1920` |", 1), "differs"),
            ("a setting missing", lambda t: t.replace("| `/audio/music` |", "| `/audio/musik` |", 1), "differs"),
            ("text outside the table", lambda t: t.replace("## Controls", "## The controls", 1), None),
            ("markers gone", lambda t: t.replace(gen_settings_doc.END, "", 1), "lacks the marker lines"),
        ]
        for what, edit, expect in cases:
            with self.subTest(what):
                problem = gen_settings_doc.check(BINARY, self.readme(edit))
                if expect is None:
                    self.assertIsNone(problem)
                else:
                    self.assertIsNotNone(problem)
                    self.assertIn(expect, problem)

    def test_the_table_lists_every_setting_of_the_help(self):
        table = gen_settings_doc.table(BINARY)
        import subprocess

        helped = subprocess.run([BINARY, "--help"], capture_output=True, text=True).stdout
        listed = [line.split(":")[0].strip() for line in helped.split("Settings (", 1)[1].splitlines()[1:] if line]
        self.assertGreater(len(listed), 10)
        for pointer in listed:
            self.assertIn("| `%s` |" % pointer, table)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else gen_settings_doc.default_binary()
    unittest.main()
