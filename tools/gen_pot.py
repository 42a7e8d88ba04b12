#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes po/skylift.pot, the template of every text a player sees, for gettext.

The texts come from two places:
- the scenes and templates (assets/scenes, assets/templates): the "text" of every
  TextMesh, which the toolkit looks up in the player's language as it shows
  it, and the "format" of every ControlsText (a text naming keys by their actions) and
  the "texts" of a TutorialSteps (the formats its steps hand to their ControlsText);
- the code (src/): the English literal of each `N_("...")` (a text handed to a label
  as it stands, translated when shown), `translate("...")`, `fill("...", ...)` (a text
  with {} for the values put in) and `plural("one", "many", n)`.
- the help of each setting that has a command-line option (`flagSetting(..., "help")`
  followed by `.withOption`), which the manual page shows;
- the manual page's own text (tools/gen_man_page.py): the literal of each `_("...")`.
A text without a letter in it ("2/4", "-") is not worth translating and is left out.
Comments right above a call that start with "// TRANSLATORS:" travel with the text.

The file is made without dates or line numbers, so it changes only when a text does;
the generated-files check keeps it current, and tools/check_po.py reports what each
language's po/LANG.po lacks or keeps in vain.

Run from the repository root: python3 tools/gen_pot.py
"""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "po", "skylift.pot")
TEXT_CLASSES = {"TextMesh"}
FORMAT_NOTE = "{Action} and {Action|Action} become the keys of those actions: keep them as they are"

# A C++ string literal, possibly several side by side ("a" "b").
LIT = r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*'
CALL = re.compile(r'\b(N_|translate|fill)\(\s*(' + LIT + r')')
PLURAL = re.compile(r'\bplural\(\s*(' + LIT + r')\s*,\s*(' + LIT + r')')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def unquote(lit):
    """The text of C++ literals side by side, with the escapes gettext also knows."""
    out = []
    for piece in re.findall(r'"((?:[^"\\\n]|\\.)*)"', lit):
        out.append(re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), piece))
    return "".join(out)


def worth(text):
    return isinstance(text, str) and re.search(r"[^\W\d_]", text) is not None


class Catalog:
    def __init__(self):
        self.entries = {}  # (msgid, plural) -> {"refs": set, "comments": list}
        self.order = []

    def add(self, msgid, ref, plural=None, comment=None):
        key = (msgid, plural)
        if key not in self.entries:
            self.entries[key] = {"refs": set(), "comments": []}
            self.order.append(key)
        e = self.entries[key]
        e["refs"].add(ref)
        if comment and comment not in e["comments"]:
            e["comments"].append(comment)


def walk_scene(node, ref, cat):
    if isinstance(node, dict):
        for beh in node.get("behaviours", []) or []:
            if isinstance(beh, dict) and beh.get("class") in TEXT_CLASSES:
                t = (beh.get("fields") or {}).get("text")
                if worth(t):
                    cat.add(t, ref)
            if isinstance(beh, dict) and beh.get("class") == "ControlsText":
                t = (beh.get("fields") or {}).get("format")
                if worth(t):
                    cat.add(t, ref, comment=FORMAT_NOTE)
            if isinstance(beh, dict) and beh.get("class") == "TutorialSteps":
                for t in (beh.get("fields") or {}).get("texts") or []:
                    if worth(t):
                        cat.add(t, ref, comment=FORMAT_NOTE)
        for v in node.values():
            if isinstance(v, (dict, list)):
                walk_scene(v, ref, cat)
    elif isinstance(node, list):
        for v in node:
            walk_scene(v, ref, cat)


def scan_code(path, ref, cat):
    with open(path, encoding="utf-8") as f:
        src = f.read()
    lines = src.split("\n")

    def comment_before(pos):
        line = src.count("\n", 0, pos) - 1
        notes = []
        while line >= 0 and lines[line].strip().startswith("//"):
            notes.insert(0, lines[line].strip()[2:].strip())
            line -= 1
        text = " ".join(notes)
        return text[len("TRANSLATORS:"):].strip() if text.startswith("TRANSLATORS:") else None

    for m in CALL.finditer(src):
        t = unquote(m.group(2))
        if worth(t):
            cat.add(t, ref, comment=comment_before(m.start()))
    for help_text, pos in setting_helps(src):
        cat.add(help_text, ref, comment="the help of a setting, for its command-line option in the manual page")
    for m in PLURAL.finditer(src):
        one, many = unquote(m.group(1)), unquote(m.group(2))
        if worth(one):
            cat.add(one, ref, plural=many, comment=comment_before(m.start()))


SETTING = re.compile(r'\b(?:flag|whole|number|word|text|table)Setting\(')
PY_CALL = re.compile(r'\b_\(\s*(' + LIT + r')')
MANUAL = "tools/gen_man_page.py"
MANUAL_NOTE = "the manual page (man skylift): <b>...</b> is set in bold, <i>...</i> in italics; keep the marks"


def call_args(src, start):
    """The top-level arguments of the call whose "(" is just before `start`, and where it ends."""
    depth, args, begin, i = 1, [], start, start
    while i < len(src) and depth:
        c = src[i]
        if c == '"':
            i += 1
            while src[i] != '"':
                i += 2 if src[i] == "\\" else 1
        elif c in "({[":
            depth += 1
        elif c in ")}]":
            depth -= 1
        elif c == "," and depth == 1:
            args.append(src[begin:i].strip())
            begin = i + 1
        i += 1
    args.append(src[begin:i - 1].strip())
    return args, i


def setting_helps(src):
    """The help of each setting declared in `src` with a command-line option."""
    for m in SETTING.finditer(src):
        args, end = call_args(src, m.end())
        if src[end:].lstrip().startswith(".withOption(") and re.fullmatch(LIT, args[-1]):
            yield unquote(args[-1]), m.start()


def po_string(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" not in s:
        return '"' + s.replace("\n", "\\n") + '"'
    parts = s.split("\n")
    out = ['""']
    for i, p in enumerate(parts):
        if i < len(parts) - 1:
            out.append('"' + p + '\\n"')
        elif p:
            out.append('"' + p + '"')
    return "\n".join(out)


def collect(root=ROOT):
    cat = Catalog()
    for folder in ("assets/scenes", "assets/templates"):
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if name.endswith(".json"):
                with open(os.path.join(root, folder, name), encoding="utf-8") as f:
                    walk_scene(json.load(f), folder + "/" + name, cat)
    for base, dirs, files in sorted(os.walk(os.path.join(root, "src"))):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(base, name)
                scan_code(path, os.path.relpath(path, root), cat)
    with open(os.path.join(root, MANUAL), encoding="utf-8") as f:
        for m in PY_CALL.finditer(f.read()):
            cat.add(unquote(m.group(1)), MANUAL, comment=MANUAL_NOTE)
    return cat


def pot(cat):
    out = ['# The texts of Skylift, for translators. Written by tools/gen_pot.py; do not edit.',
           '# SPDX-License-Identifier: MIT',
           'msgid ""',
           'msgstr ""',
           '"Project-Id-Version: skylift\\n"',
           '"MIME-Version: 1.0\\n"',
           '"Content-Type: text/plain; charset=UTF-8\\n"',
           '"Content-Transfer-Encoding: 8bit\\n"',
           '"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"',
           '']
    for key in cat.order:
        msgid, plural = key
        e = cat.entries[key]
        for c in e["comments"]:
            out.append("#. " + c)
        out.append("#: " + " ".join(sorted(e["refs"])))
        out.append("msgid " + po_string(msgid))
        if plural is None:
            out.append('msgstr ""')
        else:
            out.append("msgid_plural " + po_string(plural))
            out.append('msgstr[0] ""')
            out.append('msgstr[1] ""')
        out.append("")
    return "\n".join(out)


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    cat = collect()
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(pot(cat))
    print("po/skylift.pot: %d texts" % len(cat.order))


if __name__ == "__main__":
    main()
