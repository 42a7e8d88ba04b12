#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests of tools/check_generated.py on small trees with a generator of their own."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_generated  # noqa: E402

# Writes assets/a.json, marked as generated, and removes assets/stale.json if present.
GENERATOR = '''import json, os
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.makedirs(os.path.join(root, "assets"), exist_ok=True)
with open(os.path.join(root, "assets", "a.json"), "w") as f:
    json.dump({"generatedBy": "tools/gen_a.py", "objects": [1]}, f)
stale = os.path.join(root, "assets", "stale.json")
if os.path.exists(stale):
    os.remove(stale)
'''
WRITTEN = '{"generatedBy": "tools/gen_a.py", "objects": [1]}'


def tree(files):
    root = tempfile.mkdtemp()
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return root


class CheckGenerated(unittest.TestCase):
    CASES = [
        # (what, files besides the generator, the text one problem must contain, or None)
        ("output current", {"assets/a.json": WRITTEN, "assets/hand.json": '{"objects": []}'}, None),
        ("output edited by hand", {"assets/a.json": WRITTEN.replace("[1]", "[2]")}, "assets/a.json: differs"),
        ("output never committed", {}, "assets/a.json: written by a generator but not in the repository"),
        ("a file the generator removes", {"assets/a.json": WRITTEN, "assets/stale.json": "{}"},
         "assets/stale.json: a generator removed it"),
        ("a file that claims a generator nobody runs", {"assets/a.json": WRITTEN,
                                                        "assets/old.json": '{"generatedBy": "tools/gone.py"}'},
         "assets/old.json: says it is generated, but no generator wrote it"),
        ("a generator that fails", {"tools/gen_a.py": "raise SystemExit('levels.json: level 3: broken')"},
         "gen_a.py failed"),
    ]

    def test_cases(self):
        for what, files, expect in self.CASES:
            with self.subTest(what):
                root = tree({"tools/gen_a.py": GENERATOR, **files})
                self.addCleanup(shutil.rmtree, root, True)
                bad = check_generated.check(root, ["gen_a.py"])
                if expect is None:
                    self.assertEqual(bad, [])
                else:
                    self.assertTrue(any(expect in b for b in bad), bad)


if __name__ == "__main__":
    unittest.main()
