#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests of tools/check_includes.py on small source trees built in a temporary folder."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp()
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return root


class CheckIncludes(unittest.TestCase):
    # A small engine: terrain uses core, physics uses terrain and core; the driver may
    # include engine.h.
    TABLE = {"core": set(), "terrain": {"core"}, "physics": {"core", "terrain"}, "driver": {"engine"}}
    BASE = {"platform/core/c.h": "", "platform/terrain/t.cpp": '#include "platform/core/c.h"\n',
            "platform/physics/p.cpp": '#include "platform/terrain/t.h"\n#include "platform/core/c.h"\n',
            "platform/driver/d.cpp": '#include "platform/engine.h"\n'}
    CASES = [
        # (what, files added to BASE, the text one error must contain, or None for a clean tree)
        ("layers kept", {"missions/m.cpp": '#include "platform/physics/a.h"\n#include "level_play/p.h"\n'}, None),
        ("engine includes the game", {"platform/core/r.cpp": '#include "level_play/play.h"\n'},
         "the engine may not include the game"),
        ("include against the table", {"platform/terrain/u.cpp": '#include "platform/physics/p.h"\n'},
         "platform/terrain may not include platform/physics"),
        ("unknown engine folder", {"platform/gizmo/g.cpp": '#include "platform/core/math.h"\n'},
         "is not in the table"),
        ("the engine root wires everything", {"platform/engine.cpp": '#include "platform/physics/p.h"\n'}, None),
        ("the game includes engine.h", {"app/main.cpp": '#include "platform/engine.h"\n'}, None),
        ("a service includes engine.h", {"platform/physics/q.cpp": '#include "platform/engine.h"\n'},
         "only engine.cpp, the program and the game include platform/engine.h"),
    ]

    def test_cases(self):
        for what, files, expect in self.CASES:
            with self.subTest(what):
                errors = check_includes.check(tree({**self.BASE, **files}), self.TABLE, {"driver"})
                if expect is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertTrue(any(expect in e for e in errors), errors)

    def test_the_table_claims_no_more_than_the_code(self):
        cases = [
            ("an allowed edge no file uses", {**self.TABLE, "terrain": {"core", "physics"}},
             "table row platform/terrain: allows platform/physics, which no file of it includes"),
            ("a row for a folder that is not there", {**self.TABLE, "gizmo": {"core"}},
             "table row platform/gizmo: no such folder"),
        ]
        for what, table, expect in cases:
            with self.subTest(what):
                errors = check_includes.check(tree(self.BASE), table, {"driver"})
                self.assertIn(expect, errors)

    def test_circle_is_reported_even_when_the_table_allows_it(self):
        errors = check_includes.check(tree({"platform/log/l.cpp": '#include "platform/core/c.h"\n',
                                            "platform/core/c.cpp": '#include "platform/log/l.h"\n'}),
                                      {"log": {"core"}, "core": {"log"}}, set())
        self.assertTrue(any(e.startswith("circle:") for e in errors), errors)

    def test_this_tree_keeps_the_rules(self):
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
        self.assertEqual(check_includes.check(src), [])


if __name__ == "__main__":
    unittest.main()
