#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks each language's po/LANG.po against the template po/skylift.pot: every text
translated, none marked fuzzy, none kept that the game no longer has, and none left in
English (a translation equal to its original counts as such, unless the entry carries
the translator's comment "# keep:" for a name or a word that is the same in both).

    python3 tools/check_po.py [--update]

--update first brings every po file up to date with the template (msgmerge, then
msgattrib drops what the game no longer has), so that new texts show up as untranslated. Exits 1 and lists each problem otherwise.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POT = os.path.join(ROOT, "po", "skylift.pot")


def unquote(lines):
    return "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', "\n".join(lines)))


def entries(path):
    """The entries of a po file: (msgid, plural) -> dict(strs, fuzzy, keep, obsolete)."""
    out = {}
    with open(path, encoding="utf-8") as f:
        blocks = f.read().split("\n\n")
    for block in blocks:
        lines = [l for l in block.split("\n") if l.strip()]
        if not lines:
            continue
        obsolete = all(l.startswith("#~") for l in lines if not l.startswith("# "))
        if obsolete:
            lines = [l[3:] if l.startswith("#~ ") else l for l in lines]
        fields = {}
        current = None
        fuzzy = keep = False
        for l in lines:
            if l.startswith("#,"):
                fuzzy = fuzzy or "fuzzy" in l
                continue
            if l.startswith("# keep:"):
                keep = True
                continue
            if l.startswith("#"):
                continue
            m = re.match(r'^(msgid_plural|msgid|msgstr(?:\[\d+\])?) (".*")$', l)
            if m:
                current = m.group(1)
                fields[current] = [m.group(2)]
            elif l.startswith('"') and current:
                fields[current].append(l)
        if "msgid" not in fields:
            continue
        msgid = unquote(fields["msgid"])
        if msgid == "":
            continue  # the header
        plural = unquote(fields["msgid_plural"]) if "msgid_plural" in fields else None
        strs = [unquote(v) for k, v in sorted(fields.items()) if k.startswith("msgstr")]
        out[(msgid, plural)] = dict(strs=strs, fuzzy=fuzzy, keep=keep, obsolete=obsolete)
    return out


def places(text):
    """The {} and {Action} places of a text, which a translation must keep."""
    return sorted(re.findall(r"\{[^{}]*\}", text))


def check(root=ROOT):
    pot = entries(os.path.join(root, "po", "skylift.pot"))
    problems = []
    for path in sorted(glob.glob(os.path.join(root, "po", "*.po"))):
        lang = os.path.basename(path)[:-3]
        po = entries(path)
        for key in pot:
            e = po.get(key)
            label = key[0] if len(key[0]) < 60 else key[0][:57] + "..."
            if e is None or e["obsolete"]:
                problems.append(f"{lang}: missing: {label!r}")
            elif any(s == "" for s in e["strs"]):
                problems.append(f"{lang}: untranslated: {label!r}")
            elif e["fuzzy"]:
                problems.append(f"{lang}: fuzzy: {label!r}")
            elif not e["keep"] and e["strs"][0] == key[0]:
                problems.append(f"{lang}: left in English: {label!r}")
            elif any(places(s) != places(key[0] if i == 0 or key[1] is None else key[1])
                     for i, s in enumerate(e["strs"])):
                problems.append(f"{lang}: the {{}} places differ from the original: {label!r}")
        for key, e in po.items():
            if key not in pot or e["obsolete"]:
                problems.append(f"{lang}: obsolete, the game no longer has it: {key[0][:60]!r}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--update", action="store_true", help="msgmerge every po file with the template first")
    args = ap.parse_args()
    if args.update:
        for path in sorted(glob.glob(os.path.join(ROOT, "po", "*.po"))):
            subprocess.run(["msgmerge", "--quiet", "--update", "--no-wrap", "--backup=off", "--no-fuzzy-matching",
                            path, POT], check=True)
            # What the game no longer has goes; gettext would keep it as #~ lines.
            subprocess.run(["msgattrib", "--no-wrap", "--no-obsolete", "-o", path, path], check=True)
    problems = check()
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problems in the translations", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
