#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when a C++ file of the tree is not laid out by the repository's .clang-format.

Layout differs between clang-format releases, so the check uses the release the tree was
formatted with (14, Debian 12's); with another release it says so and is skipped
(exit 77) rather than failing on differences nobody wrote.
Run with --fix to reformat the files in place.
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src", "tests", "bench", "tools")
SUFFIXES = (".cpp", ".h")
WANTED_MAJOR = 14
SKIP = 77


def find_tool():
    for name in (f"clang-format-{WANTED_MAJOR}", "clang-format"):
        path = shutil.which(name)
        if not path:
            continue
        out = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
        m = re.search(r"version (\d+)", out)
        if m and int(m.group(1)) == WANTED_MAJOR:
            return path
    return None


def sources():
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for f in sorted(files):
                if f.endswith(SUFFIXES):
                    yield os.path.join(base, f)


def main():
    tool = find_tool()
    if tool is None:
        print(f"format check skipped: clang-format {WANTED_MAJOR} is not installed "
              "(scripts/deps installs it)")
        return SKIP
    files = list(sources())
    fix = "--fix" in sys.argv[1:]
    bad = []
    for i in range(0, len(files), 64):
        batch = files[i:i + 64]
        if fix:
            subprocess.run([tool, "-i", "--style=file"] + batch, check=True, cwd=ROOT)
            continue
        r = subprocess.run([tool, "--dry-run", "--style=file"] + batch,
                           capture_output=True, text=True, cwd=ROOT)
        for line in r.stderr.splitlines():
            m = re.match(r"(.+?):\d+:\d+: warning:", line)
            if m and m.group(1) not in bad:
                bad.append(m.group(1))
    if fix:
        print(f"reformatted {len(files)} files")
        return 0
    if bad:
        print("not laid out by .clang-format (run tools/check_format.py --fix):")
        for b in bad:
            print("  " + os.path.relpath(b, ROOT))
        return 1
    print(f"{len(files)} files laid out by .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
