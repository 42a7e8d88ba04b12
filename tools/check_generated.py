#!/usr/bin/env python3
"""Checks that the generated files in the repository are what their generators write.

Copies tools/, assets/ and packaging/ to a temporary folder, runs every Python generator
there, and compares what they wrote with the files in the repository. Exits 1 and lists
each file that differs (or that a generator wrote but the repository lacks), so that a
hand edit of a generated file, or a generator changed without its output, fails CI.
The README's settings table is checked against the settings' declarations, which only
the built game can print (tools/gen_settings_doc.py).

    python3 tools/check_generated.py [--skylift BUILD/skylift]
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The generators whose output is committed. The sounds need an Ogg encoder and the atlas
# is a C++ tool, so they are checked where they are made, not here.
GENERATORS = ["gen_world.py", "gen_frontend_scenes.py", "gen_settings_screen.py", "gen_training.py", "gen_icon.py"]
FOLDERS = ["tools", "assets", "packaging"]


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


def readme_problems(binary):
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    import gen_settings_doc

    binary = binary or gen_settings_doc.default_binary()
    if not os.path.exists(binary):
        print(f"note: the README's settings table is not checked: no {binary} (build it, or pass --skylift)")
        return []
    problem = gen_settings_doc.check(binary)
    return [problem] if problem else []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--skylift", help="the built game, to check the README's settings table")
    args = ap.parse_args()
    readme = readme_problems(args.skylift)
    work = tempfile.mkdtemp(prefix="skylift-generated-")
    try:
        for folder in FOLDERS:
            if os.path.isdir(os.path.join(ROOT, folder)):
                shutil.copytree(os.path.join(ROOT, folder), os.path.join(work, folder))
        before = snapshot(work)
        for g in GENERATORS:
            if not os.path.exists(os.path.join(work, "tools", g)):
                continue
            r = subprocess.run([sys.executable, os.path.join(work, "tools", g)], cwd=work, capture_output=True, text=True)
            if r.returncode != 0:
                print(f"{g} failed:\n{r.stdout}{r.stderr}")
                return 1
        after = snapshot(work)
        bad = []
        for rel, mtime in sorted(after.items()):
            if rel.startswith("tools" + os.sep) or before.get(rel) == mtime:
                continue  # not written by a generator
            mine = os.path.join(ROOT, rel)
            if not os.path.exists(mine):
                bad.append(f"{rel}: written by a generator but not in the repository")
            elif not filecmp.cmp(mine, os.path.join(work, rel), shallow=False):
                bad.append(f"{rel}: differs from what its generator writes (run the generator and commit its output)")
        bad += readme
        for b in bad:
            print(b)
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
