#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the generated files in the repository are what their generators write.

Copies tools/, assets/, packaging/ and src/ to a temporary folder, runs every generator
there (the Python ones, and the sprite atlas's C++ tool when its path is given), and
compares what they wrote with the files in the repository. Exits 1 and lists each file
that differs, that a generator wrote but the repository lacks, or that says it is
generated ("generatedBy") but no generator wrote, so that a hand edit of a generated
file, or a generator changed without its output, fails CI. The README's settings table
and the manual page are checked against the declarations of the settings and options,
which only the built game can print (tools/gen_settings_doc.py, tools/gen_man_page.py).

    python3 tools/check_generated.py [--make-atlas BUILD/make_atlas] [--skylift BUILD/skylift]
"""
import argparse
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The generators whose output is committed. The sounds need oggenc (Debian: vorbis-tools).
GENERATORS = ["gen_helicopter.py", "gen_world.py", "gen_frontend_scenes.py", "gen_settings_screen.py",
              "gen_training.py", "gen_icon.py", "gen_sounds.py", "gen_level_table.py", "gen_credits.py",
              "gen_test_scenes.py", "gen_ads_manager.py", "gen_pot.py"]
FOLDERS = ["tools", "assets", "packaging", "src", "po"]


def snapshot(base):
    files = {}
    for folder in FOLDERS:
        top = os.path.join(base, folder)
        for root, _, names in os.walk(top):
            if "__pycache__" in root:
                continue
            for n in names:
                p = os.path.join(root, n)
                files[os.path.relpath(p, base)] = os.path.getmtime(p)
    return files


def claims_generated(path):
    """Whether a JSON file of ours says it is written by a generator."""
    if not path.endswith(".json"):
        return False
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError):
        return False
    return isinstance(doc, dict) and "generatedBy" in doc


def check(root, generators=GENERATORS, make_atlas=None):
    """Problems with the generated files of the tree at `root`, one line each; none when
    every committed output is what its generator writes now."""
    work = tempfile.mkdtemp(prefix="skylift-generated-")
    try:
        for folder in FOLDERS:
            if os.path.isdir(os.path.join(root, folder)):
                shutil.copytree(os.path.join(root, folder), os.path.join(work, folder))
        before = snapshot(work)
        for g in generators:
            if not os.path.exists(os.path.join(work, "tools", g)):
                continue
            r = subprocess.run([sys.executable, os.path.join(work, "tools", g)], cwd=work, capture_output=True, text=True)
            if r.returncode != 0:
                return [f"{g} failed:\n{r.stdout}{r.stderr}"]
        if make_atlas:
            if not os.path.exists(make_atlas):
                return [f"{make_atlas}: no such program (build the make_atlas target first)"]
            r = subprocess.run([os.path.abspath(make_atlas), os.path.join(work, "assets", "ui")], cwd=work,
                               capture_output=True, text=True)
            if r.returncode != 0:
                return [f"make_atlas failed:\n{r.stdout}{r.stderr}"]
        after = snapshot(work)
        bad = []
        for rel, mtime in sorted(after.items()):
            if rel.startswith("tools" + os.sep) or before.get(rel) == mtime:
                continue  # not written by a generator
            mine = os.path.join(root, rel)
            if not os.path.exists(mine):
                bad.append(f"{rel}: written by a generator but not in the repository")
            elif not filecmp.cmp(mine, os.path.join(work, rel), shallow=False):
                bad.append(f"{rel}: differs from what its generator writes (run the generator and commit its output)")
        for rel in sorted(set(before) - set(after)):
            bad.append(f"{rel}: a generator removed it (delete it from the repository)")
        for rel, mtime in sorted(after.items()):
            if before.get(rel) == mtime and not rel.startswith("tools" + os.sep) and claims_generated(
                    os.path.join(root, rel)):
                bad.append(f"{rel}: says it is generated, but no generator wrote it")
        return bad
    finally:
        shutil.rmtree(work, ignore_errors=True)


def readme_problems(binary):
    """What is wrong with the README's settings table, one line each."""
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    import gen_settings_doc

    binary = binary or gen_settings_doc.default_binary()
    if not os.path.exists(binary):
        print(f"note: the README's settings table and the manual page are not checked: no {binary} "
              "(build it, or pass --skylift)")
        return []
    problem = gen_settings_doc.check(binary)
    import gen_man_page

    page_problem = gen_man_page.check(binary)
    return [p for p in (problem, page_problem) if p]


def main():
    parser = argparse.ArgumentParser(description="Checks the committed output of every generator.")
    parser.add_argument("--make-atlas", help="the built make_atlas tool; the sprite atlas is checked with it")
    parser.add_argument("--skylift", help="the built game; the README's settings table is checked with it")
    args = parser.parse_args()
    bad = check(ROOT, GENERATORS, args.make_atlas) + readme_problems(args.skylift)
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
