#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the README's translations (README.LANG.md) still match README.md: the same
sections in the same order, the same command blocks word for word, the same pictures, the
same options in the command-line table, no command the English one does not have, and
links both ways. A translation may say things more briefly; it may not say other things.

    python3 tools/check_readme.py

Exits 1 and lists each problem otherwise.
"""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A span in backticks that a reader would type: these must be the English README's too.
COMMAND = re.compile(r"^(skylift\b|scripts/|python3 |cmake |PRESET=|LANGUAGE=|--)")


def headings(text):
    return [len(m.group(1)) for m in re.finditer(r"^(#+) ", text, re.M)]


def code_blocks(text):
    """The indented blocks (four spaces, after a blank line), each as one text."""
    blocks, current, blank = [], [], True
    for line in text.split("\n"):
        if line.startswith("    ") and (blank or current):
            current.append(line)
        else:
            if current:
                blocks.append("\n".join(current))
            current = []
        blank = not line.strip()
    if current:
        blocks.append("\n".join(current))
    return blocks


def pictures(text):
    return re.findall(r"!\[[^\]]*\]\(([^)]+)\)", text)


def spans(text):
    return {" ".join(s.split()) for s in re.findall(r"`([^`]+)`", text)}


def table_options(text):
    """The options named in the first column of the table that lists `--headless`."""
    out = []
    for line in text.split("\n"):
        if line.startswith("| `--"):
            out += re.findall(r"`(--[a-z-]+)", line.split("|")[1])
    return out


def links(text):
    return re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", text)


def problems(root=ROOT):
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        en = f.read()
    out = []
    translations = sorted(glob.glob(os.path.join(root, "README.*.md")))
    if not translations:
        out.append("README.md: no translations (README.LANG.md) found")
    for path in translations:
        name = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if name not in links(en):
            out.append(f"README.md: does not link to {name}")
        if "README.md" not in links(text):
            out.append(f"{name}: does not link to README.md")
        if headings(text) != headings(en):
            out.append(f"{name}: its sections differ from README.md's (levels {headings(text)} against "
                       f"{headings(en)})")
        if code_blocks(text) != code_blocks(en):
            out.append(f"{name}: its command blocks differ from README.md's")
        if pictures(text) != pictures(en):
            out.append(f"{name}: its pictures differ from README.md's")
        if table_options(text) != table_options(en):
            out.append(f"{name}: the options of its command-line table differ from README.md's")
        english = spans(en) | {" ".join(b.split()) for b in code_blocks(en)}
        for s in sorted(spans(text)):
            if COMMAND.match(s) and s not in english:
                out.append(f"{name}: `{s}` is not in README.md")
        for target in links(text):
            if not os.path.exists(os.path.join(root, target)):
                out.append(f"{name}: links to {target}, which does not exist")
    return out


def main():
    found = problems()
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
