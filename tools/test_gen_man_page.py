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
    def page(self, edit, lang="en"):
        """A copy of the committed page in `lang` with `edit` applied to its text."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "skylift.6")
        with open(gen_man_page.path_of(lang), encoding="utf-8") as f:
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
            ("de as committed", lambda t: t, None, "de"),
            ("es as committed", lambda t: t, None, "es"),
            ("a German help line edited by hand", lambda t: t.replace("Vollbild", "Ganzbild", 1), "differs", "de"),
            ("the Spanish page left in English", lambda t: t.replace("OPCIONES", "OPTIONS"), "differs", "es"),
        ]
        for what, edit, expect, *lang in cases:
            with self.subTest(what):
                lang = lang[0] if lang else "en"
                problem = gen_man_page.check(BINARY, self.page(edit, lang), lang)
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

    def test_every_language_has_its_page_and_the_pages_say_the_same(self):
        self.assertEqual(gen_man_page.languages(), ["de", "es"])
        en = gen_man_page.page(BINARY)
        for lang, said in [("de", [".SH OPTIONEN\n", ".B Vorwärts\n", "Das Fenster im Vollbild öffnen (schaltet",
                                   "\\fB\\-\\-replay\\fR"]),
                           ("es", [".SH OPCIONES\n", "; mando: ", "Abrir la ventana a pantalla completa (activa"])]:
            with self.subTest(lang):
                text = gen_man_page.page(BINARY, lang)
                for s in said:
                    self.assertIn(s, text)
                # The same options, controls and files, in the same order: only the words differ.
                def skeleton(t):
                    return [l for l in t.split("\n") if l.startswith((".B ", ".BI ", ".I ", ".TP", ".SH"))
                            and not l.startswith(".B ") or re.match(r"\.B (\\-|\d)", l)]
                self.assertEqual(len(skeleton(text)), len(skeleton(en)))
                self.assertEqual([l for l in skeleton(text) if not l.startswith(".SH")],
                                 [l for l in skeleton(en) if not l.startswith(".SH")])

    def test_a_text_the_catalog_lacks_stays_english(self):
        page = gen_man_page.Page("de")
        page.texts.pop("no key", None)
        self.assertEqual(page.tr("no key"), "no key")
        self.assertEqual(page.fill("{}; gamepad: {}", "W", "A"), "W; Gamepad: A")


if __name__ == "__main__":
    BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else gen_man_page.default_binary()
    unittest.main()
