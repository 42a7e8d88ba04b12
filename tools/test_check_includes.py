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
            "platform/driver/d.cpp": '#include "platform/engine.h"\n',
            "level_play/p.h": '#include "platform/core/c.h"\n',
            "missions/m.cpp": '#include "level_play/p.h"\n#include "platform/physics/p.h"\n'}
    # A small game: the missions sit on the level.
    GAME = {"level_play": set(), "missions": {"level_play"}}
    CASES = [
        # (what, files added to BASE, the text one error must contain, or None for a clean tree)
        ("layers kept", {"missions/n.cpp": '#include "platform/physics/a.h"\n#include "level_play/p.h"\n'}, None),
        ("a game folder includes one above it", {"level_play/q.cpp": '#include "missions/m.h"\n'},
         "level_play may not include missions"),
        ("unknown game folder", {"gizmo/g.cpp": '#include "level_play/p.h"\n'}, "folder gizmo is not a known subsystem"),
        ("engine includes the game", {"platform/core/r.cpp": '#include "level_play/play.h"\n'},
         "the engine may not include the game"),
        ("include against the table", {"platform/terrain/u.cpp": '#include "platform/physics/p.h"\n'},
         "platform/terrain may not include platform/physics"),
        ("unknown engine folder", {"platform/gizmo/g.cpp": '#include "platform/core/math.h"\n'},
         "is not in the table"),
        ("the engine root wires everything", {"platform/engine.cpp": '#include "platform/physics/p.h"\n'}, None),
        ("the game includes engine.h", {"missions/main.cpp": '#include "platform/engine.h"\n'}, None),
        ("a service includes engine.h", {"platform/physics/q.cpp": '#include "platform/engine.h"\n'},
         "only engine.cpp, the program and the game include platform/engine.h"),
    ]

    def test_cases(self):
        for what, files, expect in self.CASES:
            with self.subTest(what):
                errors = check_includes.check(tree({**self.BASE, **files}), self.TABLE, {"driver"}, self.GAME)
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
                errors = check_includes.check(tree(self.BASE), table, {"driver"}, self.GAME)
                self.assertIn(expect, errors)
        game_cases = [
            ("an allowed game edge no file uses", {"level_play": {"ads"}, "missions": {"level_play"}, "ads": set()},
             "table row level_play: allows ads, which no file of it includes"),
            ("a game row for a folder that is not there", {**self.GAME, "radio": set()},
             "table row radio: no such folder"),
        ]
        for what, game, expect in game_cases:
            with self.subTest(what):
                errors = check_includes.check(tree(self.BASE), self.TABLE, {"driver"}, game)
                self.assertIn(expect, errors)

    def test_circle_is_reported_even_when_the_table_allows_it(self):
        cases = [
            ("engine", {"platform/log/l.cpp": '#include "platform/core/c.h"\n',
                        "platform/core/c.cpp": '#include "platform/log/l.h"\n'},
             {"log": {"core"}, "core": {"log"}}, {}),
            ("game", {"missions/m.cpp": '#include "level_play/p.h"\n',
                      "level_play/p.cpp": '#include "missions/m.h"\n'},
             {}, {"missions": {"level_play"}, "level_play": {"missions"}}),
        ]
        for what, files, table, game in cases:
            with self.subTest(what):
                errors = check_includes.check(tree(files), table, set(), game)
                self.assertTrue(any(e.startswith("circle:") for e in errors), errors)

    def test_this_tree_keeps_the_rules(self):
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
        self.assertEqual(check_includes.check(src), [])


if __name__ == "__main__":
    unittest.main()
