#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests of the README translations' check (tools/check_readme.py) on copies of the READMEs."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_readme  # noqa: E402


class ReadmeCheck(unittest.TestCase):
    def tree(self, edits):
        """A folder with the READMEs as committed, `edits` (name -> function of the text) applied."""
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root, True)
        for name in ["README.md", "README.de.md", "README.es.md"]:
            with open(os.path.join(check_readme.ROOT, name), encoding="utf-8") as f:
                text = f.read()
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(edits.get(name, lambda t: t)(text))
        for folder in ["docs", "packaging", "po", "tools", "src"]:
            os.symlink(os.path.join(check_readme.ROOT, folder), os.path.join(root, folder))
        return root

    def test_cases(self):
        cases = [
            # (what, edits, the text a problem contains, or None when it passes)
            ("as committed", {}, None),
            ("a section left out", {"README.de.md": lambda t: t.replace("## Aufbau", "Aufbau")}, "sections"),
            ("a section added to the English only",
             {"README.md": lambda t: t + "\n## Something new\n\nMore.\n"}, "sections"),
            ("a command block changed", {"README.es.md": lambda t: t.replace("    scripts/test", "    make test")},
             "command blocks"),
            ("a picture dropped", {"README.de.md": lambda t: t.replace("![Hauptmenü](docs/screenshots/menu.png)", "")},
             "pictures"),
            ("an option missing from the table",
             {"README.es.md": lambda t: t.replace("| `--no-vsync` |", "| no vsync |")}, "command-line table"),
            ("a command the English lacks",
             {"README.de.md": lambda t: t.replace("`scripts/play --fullscreen`", "`scripts/play --vollbild`")},
             "`scripts/play --vollbild` is not in README.md"),
            ("the English no longer links to a translation",
             {"README.md": lambda t: t.replace("[Español](README.es.md)", "Español")}, "does not link to README.es.md"),
        ]
        for what, edits, expect in cases:
            with self.subTest(what):
                found = check_readme.problems(self.tree(edits))
                if expect is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expect in p for p in found), found)


if __name__ == "__main__":
    unittest.main()
