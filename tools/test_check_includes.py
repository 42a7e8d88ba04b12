#!/usr/bin/env python3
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
    CASES = [
        # (what, files, the text one error must contain, or None for a clean tree)
        ("layers kept", {"platform/physics/a.cpp": '#include "platform/terrain/t.h"\n',
                         "missions/m.cpp": '#include "platform/physics/a.h"\n#include "level_play/p.h"\n'}, None),
        ("engine includes the game", {"platform/render/r.cpp": '#include "level_play/play.h"\n'},
         "the engine may not include the game"),
        ("include against the table", {"platform/terrain/t.cpp": '#include "platform/render/renderer.h"\n'},
         "platform/terrain may not include platform/render"),
        ("unknown engine folder", {"platform/gizmo/g.cpp": '#include "platform/core/math.h"\n'},
         "is not in the table"),
        ("the engine root wires everything", {"platform/engine.cpp": '#include "platform/render/renderer.h"\n'}, None),
    ]

    def test_cases(self):
        for what, files, expect in self.CASES:
            with self.subTest(what):
                errors = check_includes.check(tree(files))
                if expect is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertTrue(any(expect in e for e in errors), errors)

    def test_circle_is_reported_even_when_the_table_allows_it(self):
        saved = dict(check_includes.ENGINE)
        try:
            check_includes.ENGINE["log"] = {"core"}
            errors = check_includes.check(tree({"platform/log/l.cpp": '#include "platform/core/c.h"\n',
                                                "platform/core/c.cpp": '#include "platform/log/l.h"\n'}))
            self.assertTrue(any(e.startswith("circle:") for e in errors), errors)
        finally:
            check_includes.ENGINE.clear()
            check_includes.ENGINE.update(saved)

    def test_this_tree_keeps_the_rules(self):
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
        self.assertEqual(check_includes.check(src), [])


if __name__ == "__main__":
    unittest.main()
