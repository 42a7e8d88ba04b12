#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the README's table of settings from the settings' declarations.

The declarations live in the code (src/platform/core/engine_settings.cpp and the game's
src/frontend/settings/game_settings.cpp); `skylift --print-settings-markdown` prints them
as a Markdown table, and this tool puts that table between the two marker lines of
README.md. With --check it writes nothing and exits 1 when the README differs.

    python3 tools/gen_settings_doc.py [--skylift BUILD/skylift] [--check]

Without --skylift it uses $SKYLIFT_BIN, or build/release/skylift.
"""
import argparse
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
README = os.path.join(ROOT, "README.md")
BEGIN = "<!-- settings table: written by tools/gen_settings_doc.py from the settings' declarations -->"
END = "<!-- end of the settings table -->"


def default_binary():
    return os.environ.get("SKYLIFT_BIN") or os.path.join(ROOT, "build", "release", "skylift")


def table(binary):
    r = subprocess.run([binary, "--print-settings-markdown"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError(f"{binary} --print-settings-markdown failed ({r.returncode}):\n{r.stdout}{r.stderr}")
    return r.stdout


def with_table(readme, markdown):
    """The README text with `markdown` between the markers; None when a marker is missing."""
    start, end = readme.find(BEGIN), readme.find(END)
    if start < 0 or end < start:
        return None
    return readme[: start + len(BEGIN)] + "\n" + markdown.rstrip("\n") + "\n" + readme[end:]


def check(binary, readme_path=README):
    """What is wrong with the README's table, or None when it is current."""
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    wanted = with_table(readme, table(binary))
    if wanted is None:
        return f"README.md lacks the marker lines of the settings table ({BEGIN!r} ... {END!r})"
    if wanted != readme:
        return "README.md: the settings table differs from the settings' declarations (run tools/gen_settings_doc.py)"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--skylift", default=default_binary(), help="the skylift program to ask")
    ap.add_argument("--check", action="store_true", help="write nothing; exit 1 when the README differs")
    args = ap.parse_args()
    if args.check:
        problem = check(args.skylift)
        if problem:
            print(problem)
            return 1
        return 0
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    wanted = with_table(readme, table(args.skylift))
    if wanted is None:
        print(f"README.md lacks the marker lines {BEGIN!r} and {END!r}")
        return 1
    if wanted != readme:
        with open(README, "w", encoding="utf-8") as f:
            f.write(wanted)
    print("README.md settings table written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
