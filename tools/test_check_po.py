#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The translation check finds each kind of problem in a small tree of its own."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_po  # noqa: E402

POT = '''msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\\n"

msgid "Play"
msgstr ""

msgid "Hangar"
msgstr ""

msgid "one ring"
msgid_plural "{} rings"
msgstr[0] ""
msgstr[1] ""
'''

HEADER = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
GOOD = HEADER + '''msgid "Play"
msgstr "Spielen"

# keep: a name
msgid "Hangar"
msgstr "Hangar"

msgid "one ring"
msgid_plural "{} rings"
msgstr[0] "ein Ring"
msgstr[1] "{} Ringe"
'''


class CheckPo(unittest.TestCase):
    def run_on(self, po):
        root = tempfile.mkdtemp(prefix="skylift-po-")
        try:
            os.makedirs(os.path.join(root, "po"))
            with open(os.path.join(root, "po", "skylift.pot"), "w") as f:
                f.write(POT)
            with open(os.path.join(root, "po", "de.po"), "w") as f:
                f.write(po)
            return check_po.check(root)
        finally:
            shutil.rmtree(root)

    def test_each_problem_is_named(self):
        cases = [
            ("complete", GOOD, []),
            ("untranslated", GOOD.replace('"Spielen"', '""'), ["de: untranslated: 'Play'"]),
            ("a plural form missing", GOOD.replace('"{} Ringe"', '""'), ["de: untranslated: 'one ring'"]),
            ("fuzzy", GOOD.replace('msgid "Play"', '#, fuzzy\nmsgid "Play"'), ["de: fuzzy: 'Play'"]),
            ("left in English", GOOD.replace('"Spielen"', '"Play"'), ["de: left in English: 'Play'"]),
            ("a name without its mark", GOOD.replace("# keep: a name\n", ""), ["de: left in English: 'Hangar'"]),
            ("missing", GOOD.replace('msgid "Play"\nmsgstr "Spielen"\n', ""), ["de: missing: 'Play'"]),
            ("kept only as obsolete", GOOD.replace('msgid "Play"\nmsgstr "Spielen"', '#~ msgid "Play"\n#~ msgstr "Spielen"'),
             ["de: missing: 'Play'", "de: obsolete, the game no longer has it: 'Play'"]),
            ("the {} places changed", GOOD.replace('"{} Ringe"', '"Ringe"'),
             ["de: the {} places differ from the original: 'one ring'"]),
            ("a text the game dropped", GOOD + '\nmsgid "Gone"\nmsgstr "Weg"\n',
             ["de: obsolete, the game no longer has it: 'Gone'"]),
        ]
        for what, po, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.run_on(po), expected)


if __name__ == "__main__":
    unittest.main()
