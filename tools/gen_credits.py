#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes packaging/copyright (Debian's machine-readable format) and
assets/templates/CreditsScreen.json (the credits screen, opened over the main menu and
the pause screen) from one list, tools/third_party.json, so the two always name the same
libraries under the same licences. The licence texts that must travel with the game are
in tools/licences/.

The credits screen is a canvas of 100 reference pixels per unit drawn above the others,
with one page for the game and its licence and pages of libraries after it; CreditsScreen
turns the pages and fills in the game's version.

Run from the repository root: python3 tools/gen_credits.py
"""
import functools
import json
import os

import scene_objects

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIST = os.path.join(HERE, "third_party.json")
COPYRIGHT = os.path.join(ROOT, "packaging", "copyright")
TEMPLATE = os.path.join(ROOT, "assets", "templates", "CreditsScreen.json")

WHITE = [1, 1, 1, 1]
DIM_TEXT = [0.8, 0.85, 0.95, 1]
ACCENT = [1.0, 0.72, 0.16, 1]
BLUE = [0.23, 0.55, 0.9, 1]
RED = [0.92, 0.3, 0.28, 1]
SLATE = [0.3, 0.36, 0.48, 1]
PER_PAGE = 4


def load():
    with open(LIST) as f:
        return json.load(f)


def licence_text(data, key):
    with open(os.path.join(HERE, "licences", data["licenses"][key]["file"])) as f:
        return f.read().rstrip("\n")


def licence_keys(expr):
    """The licences a DEP-5 licence expression ("public-domain or Expat") names."""
    return [k for k in expr.replace(" or ", " ").replace(" and ", " ").split()]


def dep5_body(text):
    """A licence text as a DEP-5 field continuation: one space in front, "." for empty lines."""
    return "\n".join(" " + line if line.strip() else " ." for line in text.split("\n"))


def copyright_file(data):
    game = data["game"]
    out = [
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
        "Upstream-Name: skylift",
        "Source: " + game["source"],
        "Comment: Written by tools/gen_credits.py from tools/third_party.json; the game's credits",
        " screen is made from the same list.",
        "",
        "Files: *",
        "Copyright: " + game["copyright"],
        "License: " + game["license"],
        "Comment: " + game["summary"],
    ]
    used = {game["license"]}
    for part in data["parts"]:
        out += ["", "Files: " + part["files"], "Copyright: " + part["copyright"], "License: " + part["license"]]
        how = {"compiled in": "compiled into the game", "linked": "linked by the game at run time",
               "read at run time": "read by the game at run time"}[part["how"]]
        out.append("Comment: %s, %s: %s." % (part["name"], how, part["use"]))
        used.update(licence_keys(part["license"]))
    for key in sorted(used):
        out += ["", "License: " + key, dep5_body(licence_text(data, key))]
    return "\n".join(out) + "\n"


# Every object of the screen is on the HUD layer, its position written.
obj = functools.partial(scene_objects.obj, layer=5, pos=(0, 0, 0))
b = scene_objects.beh



def text(name, s, size, pos=(0, 0, 0), color=WHITE, align="MiddleCenter", bold=False, max_width=0):
    f = dict(text=s, fontSize=size, color=color, alignment=align, bold=bold)
    if max_width:
        f["maxWidth"] = max_width
    return obj(name, pos=pos, behaviours=[b("TextMesh", **f)])


def button(name, pos, size, op, label="", color=BLUE, icon=None, round_=False):
    kids = []
    if icon:
        kids.append(obj("Icon", behaviours=[b("Sprite", sprite=icon, size=[min(size) * 0.6] * 2, color=WHITE)]))
    if label:
        kids.append(text("Label", label, 0.26, bold=True))
    face = b("Sprite" if round_ else "SlicedSprite", sprite="button_round" if round_ else "button", size=list(size),
             color=color)
    return obj(name, pos=pos, behaviours=[face, b("Button", size=list(size), target=".", operation=op)], children=kids)


def licence_title(data, expr):
    return " or ".join(data["licenses"][k]["title"] for k in licence_keys(expr) if k in data["licenses"])


def pages(data):
    game = data["game"]
    first = obj("Page0", children=[
        text("Name", game["name"], 0.7, pos=(0, 1.55, 0), color=ACCENT, bold=True),
        text("Version", "", 0.26, pos=(0, 0.95, 0), color=DIM_TEXT),
        text("Copyright", "Copyright " + game["copyright"], 0.28, pos=(0, 0.45, 0)),
        text("Licence", "Free software under the %s: use it, change it and share it, keeping the "
             "notice. The LICENSE file has the whole text." % data["licenses"][game["license"]]["title"], 0.26,
             pos=(0, -0.3, 0), max_width=9.6),
        text("Made", game["summary"], 0.22, pos=(0, -1.3, 0), color=DIM_TEXT, max_width=9.6),
    ])
    out = [first]
    parts = data["parts"]
    for start in range(0, len(parts), PER_PAGE):
        rows = []
        for i, part in enumerate(parts[start:start + PER_PAGE]):
            y = 1.55 - i * 1.05
            rows.append(obj("Item%d" % i, pos=(0, y, 0), children=[
                text("Name", part["name"], 0.3, pos=(-5.0, 0.17, 0), align="MiddleLeft", bold=True, color=ACCENT),
                text("Licence", licence_title(data, part["license"]), 0.22, pos=(5.0, 0.17, 0), align="MiddleRight",
                     color=DIM_TEXT),
                text("Use", "%s (%s)" % (part["use"][0].upper() + part["use"][1:], part["how"]), 0.22,
                     pos=(-5.0, -0.2, 0), align="MiddleLeft", max_width=10),
                text("Copyright", "Copyright " + part["copyright"], 0.18, pos=(-5.0, -0.5, 0), align="MiddleLeft",
                     color=DIM_TEXT, max_width=10),
            ]))
        out.append(obj("Page%d" % len(out), active=False, children=rows))
    return out


def screen(data):
    book = pages(data)
    return {
        "name": "CreditsScreen",
        "layer": 5,
        "behaviours": [
            b("HudCanvas", pixelsPerUnit=100, sortingOrder=50, userScale=False),
            b("FocusScope", priority=100, modal=True, first="Next", back="Close"),
            b("CreditsScreen"),
        ],
        "children": [
            # Takes every press that misses the panel's own buttons, so nothing beneath reacts.
            obj("Blocker", behaviours=[b("Sprite", sprite="white", size=[40, 40], color=[0, 0, 0, 0.6]),
                                b("Button", size=[40, 40], focusable=False, pressedScale=1,
                                  pressedColor=[1, 1, 1, 1])]),
            obj("Panel", behaviours=[b("SlicedSprite", sprite="panel_dark", size=[11.8, 6.8],
                                color=[0.1, 0.13, 0.2, 0.97])]),
            text("Title", "Credits", 0.5, pos=(0, 2.8, 0), color=ACCENT, bold=True),
            button("Close", (5.35, 2.8, 0), (0.62, 0.62), "Close", icon="close", color=RED, round_=True),
            obj("Pages", pos=(0, -0.1, 0), children=book),
            button("Prev", (-4.2, -2.85, 0), (2.2, 0.55), "Prev", label="Back", color=SLATE),
            text("PageNumber", "", 0.24, pos=(0, -2.85, 0), color=DIM_TEXT),
            button("Next", (4.2, -2.85, 0), (2.2, 0.55), "Next", label="Next", color=BLUE),
        ],
    }


def main():
    data = load()
    with open(COPYRIGHT, "w") as f:
        f.write(copyright_file(data))
    scene_objects.write_json(TEMPLATE, screen(data), "tools/gen_credits.py")
    print("packaging/copyright and CreditsScreen.json written")


if __name__ == "__main__":
    main()
