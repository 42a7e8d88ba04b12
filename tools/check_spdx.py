#!/usr/bin/env python3
"""Checks that every source file of ours says its licence in its first lines, as the
ecosystem expects: "SPDX-License-Identifier: MIT" in a comment.

    python3 tools/check_spdx.py [--fix]

--fix adds the line where it is missing (after a #! line, in the file's own comment
style). Exits 1 and lists each file without it otherwise. Generated data files (scenes,
JSON, images, sounds) carry no comments and are covered by packaging/copyright.
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TAG = "SPDX-License-Identifier: MIT"
STYLES = {".cpp": "// ", ".h": "// ", ".py": "# ", ".sh": "# ", ".cmake": "# ", ".txt": "# "}


def style(path):
    name = os.path.basename(path)
    if name == "CMakeLists.txt":
        return "# "
    ext = os.path.splitext(name)[1]
    if ext in STYLES and ext != ".txt":
        return STYLES[ext]
    if ext == "" and path.startswith(("scripts/", ".ci/")):
        return "# "
    return None


def files(root):
    out = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=True).stdout.split()
    return [f for f in out if style(f) and not f.startswith(("tools/licences/", "po/"))]


def has_tag(text):
    return TAG in "\n".join(text.split("\n")[:5])


def fix(path, text):
    lead = style(path)
    lines = text.split("\n")
    at = 1 if lines and lines[0].startswith("#!") else 0
    lines.insert(at, lead + TAG)
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--fix", action="store_true")
    args = ap.parse_args()
    missing = []
    for rel in files(ROOT):
        path = os.path.join(ROOT, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if has_tag(text):
            continue
        if args.fix:
            with open(path, "w", encoding="utf-8") as f:
                f.write(fix(rel, text))
        else:
            missing.append(rel)
    for m in missing:
        print(f"{m}: no licence line ({TAG})")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
