#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes assets/templates/SettingsScreen.json: the settings screen, opened over the main
menu and the pause screen (OpenSettings copies the template into the scene).

A canvas of 100 reference pixels per unit drawn above every other (sorting order 50),
that keeps its size whatever the UI scale setting says, so a player can always undo it.
Five pages behind tabs: sound and screen, the flight's keys, the other keys (menus, full
screen, screenshot), accessibility and privacy; every action shows all its keys and
gamepad buttons. SettingsScreen fills in the values; the rows and
the actions are read from the game's own tables (src/frontend/settings/settings_rows.h,
src/aircraft/input_model/action_bindings.cpp), so their numbers are the ones it knows. Each row works one declared setting (a
"steps" row a number, a "choice" row a flag or a choice of words); a test of the screen
checks every row of the template against the settings' declarations and their ranges.

Run from the repository root: python3 tools/gen_settings_screen.py
"""
import functools
import os
import re
import sys

import scene_objects

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "templates", "SettingsScreen.json")

WHITE = [1, 1, 1, 1]
DIM_TEXT = [0.8, 0.85, 0.95, 1]
ACCENT = [1.0, 0.72, 0.16, 1]
BLUE = [0.23, 0.55, 0.9, 1]
GREEN = [0.28, 0.78, 0.36, 1]
RED = [0.92, 0.3, 0.28, 1]
SLATE = [0.3, 0.36, 0.48, 1]
ROOT = "."

SETTINGS_SRC = os.path.join(os.path.dirname(__file__), "..", "src", "frontend", "settings")
ACTIONS_SRC = os.path.join(os.path.dirname(__file__), "..", "src", "aircraft", "input_model")


def declared_rows():
    """The rows as the game declares them (settings_rows.h): (id, label, kind) per page,
    kind "steps" (- value +) or "choice"."""
    with open(os.path.join(SETTINGS_SRC, "settings_rows.h")) as f:
        text = f.read()
    found = re.findall(r'\{(\d+), "([^"]+)", "(\w+)", "([^"]+)", (true|false)\}', text)
    if len(found) != len(re.findall(r'^\s*\{\d+,', text, re.M)):
        sys.exit("settings_rows.h: the rows are not one a line as this reader expects")
    pages = {}
    for rid, _pointer, page, label, steps in found:
        pages.setdefault(page, []).append((int(rid), label, "steps" if steps == "true" else "choice"))
    if set(pages) != {"General", "Access"}:
        sys.exit("settings_rows.h: no rows for the general and accessibility pages")
    return pages["General"], pages["Access"]


def declared_actions():
    """The actions in the order of SettingsScreen's table (action_bindings.cpp), each with
    whether it counts in flight alone (those sit on the flight's page of keys)."""
    with open(os.path.join(ACTIONS_SRC, "action_bindings.cpp")) as f:
        text = f.read()
    found = re.findall(r'^\s*\{"([^"]+)", \{.*\}, (?:true|false), .*, (k\w+)\},$', text, re.M)
    # Every action ends in its context; one written over two lines would be missed.
    if not found or len(found) != len(re.findall(r', k(?:InFlight|InMenus|Everywhere)\},', text)):
        sys.exit("action_bindings.cpp: the actions are not one a line as this reader expects")
    return [label for label, _ in found], [i for i, (_, c) in enumerate(found) if c == "kInFlight"]


GENERAL, ACCESS = declared_rows()
ACTIONS, FLIGHT_KEYS = declared_actions()
# The other page of keys: the menus' and the window's.
OTHER_KEYS = [i for i in range(len(ACTIONS)) if i not in FLIGHT_KEYS]
TABS = ["Sound & screen", "Flight keys", "Other keys", "Accessibility", "Privacy"]


# Every object of the screen is on the HUD layer, its position written.
obj = functools.partial(scene_objects.obj, layer=5, pos=(0, 0, 0), rounded=False)
b = scene_objects.beh




def text(name, s, size, pos=(0, 0, 0), color=WHITE, align="MiddleCenter", bold=False, max_width=0):
    f = dict(text=s, fontSize=size, color=color, alignment=align, bold=bold)
    if max_width:
        f["maxWidth"] = max_width
    return obj(name, pos=pos, behaviours=[b("TextMesh", **f)])


def button(name, pos, size, op, label="", arg=None, color=BLUE, label_size=0.26, icon=None, sprite="button"):
    f = dict(size=list(size), target=ROOT, operation=op)
    if arg is not None:
        f.update(hasArg=True, intArg=arg)
    kids = []
    if icon:
        kids.append(obj("Icon", behaviours=[b("Sprite", sprite=icon, size=[min(size) * 0.6] * 2, color=WHITE)]))
    if label:
        kids.append(text("Label", label, label_size, bold=True))
    cls = "Sprite" if sprite == "button_round" else "SlicedSprite"
    return obj(name, pos=pos, behaviours=[b(cls, sprite=sprite, size=list(size), color=color), b("Button", **f)], children=kids)


def row(rid, label, kind, y, h=0.5):
    kids = [text("Name", label, 0.3, pos=(-4.9, 0, 0), align="MiddleLeft")]
    if kind == "steps":
        kids += [button("Less", (1.1, 0, 0), (0.7, h), "Less", arg=rid, icon="minus"),
                 text("Value", "", 0.3, pos=(2.4, 0, 0), bold=True),
                 button("More", (3.7, 0, 0), (0.7, h), "More", arg=rid, icon="plus")]
    else:
        kids += [button("Toggle", (2.4, 0, 0), (3.3, h), "Toggle", arg=rid, color=SLATE, label="-")]
    return obj("Row%d" % rid, pos=(0, y, 0), children=kids)


# The rows of a page share the room from the top row down to the lowest that still clears
# the screen's bottom: seven at the full step, a longer page closer, its buttons a little
# lower so that two rows' buttons never touch.
ROWS_TOP, ROWS_SPAN, ROW_STEP, ROW_GAP = 1.35, 3.9, 0.62, 0.05


def rows_page(name, rows, active):
    step = min(ROW_STEP, ROWS_SPAN / max(1, len(rows) - 1))
    h = round(min(0.5, step - ROW_GAP), 4)
    return obj(name, active=active, children=[row(rid, label, kind, ROWS_TOP - i * step, h)
                                               for i, (rid, label, kind) in enumerate(rows)])


def keys_page(name, actions):
    """Each action in a row: its name (and its mouse control beneath, filled in by the
    screen), its main key, its second key and its gamepad button, each a button to rebind."""
    kids = []
    rows = (len(actions) + 1) // 2
    for col in range(2):
        base = -5.5 + col * 5.6
        kids += [text("KeysHead%d" % col, "Key", 0.2, pos=(base + 2.45, 1.72, 0), color=DIM_TEXT),
                 text("Keys2Head%d" % col, "Second key", 0.2, pos=(base + 3.5, 1.72, 0), color=DIM_TEXT),
                 text("PadHead%d" % col, "Gamepad", 0.2, pos=(base + 4.55, 1.72, 0), color=DIM_TEXT)]
    for k, i in enumerate(actions):
        col, r = divmod(k, rows)
        base = -5.5 + col * 5.6
        y = 1.35 - r * 0.42
        kids.append(obj("Action%d" % i, pos=(0, y, 0), children=[
            text("Name", ACTIONS[i], 0.2, pos=(base, 0.04, 0), align="MiddleLeft"),
            text("Mouse", "", 0.13, pos=(base, -0.14, 0), align="MiddleLeft", color=DIM_TEXT),
            button("Key", (base + 2.45, 0, 0), (1.0, 0.36), "RebindKey", arg=i, color=SLATE, label="-",
                   label_size=0.17),
            button("Key2", (base + 3.5, 0, 0), (1.0, 0.36), "RebindKey2", arg=i, color=SLATE, label="-",
                   label_size=0.17),
            button("Pad", (base + 4.55, 0, 0), (1.0, 0.36), "RebindPad", arg=i, color=SLATE, label="-",
                   label_size=0.17),
        ]))
    kids += [text("Status", "Pick a key or button to change it.", 0.2, pos=(-5.5, -2.55, 0), align="MiddleLeft",
                  color=ACCENT, max_width=7.4),
             button("Reset", (4.1, -2.55, 0), (2.8, 0.46), "ResetBindings", label="Reset to defaults", color=RED,
                    label_size=0.21)]
    return obj(name, active=False, children=kids)


def privacy_page():
    return obj("Privacy", active=False, children=[
        text("Body", "Skylift keeps your progress on this computer. Ads come from our ad partners and "
             "follow the answer you gave on the consent form; you can give a new answer at any time.",
             0.28, pos=(0, 0.9, 0), max_width=9.5),
        button("Consent", (-2.2, -0.6, 0), (3.8, 0.6), "ReopenConsent", label="Ad consent form", color=BLUE),
        button("Policy", (2.2, -0.6, 0), (3.8, 0.6), "PrivacyPolicy", label="Privacy policy", color=SLATE),
    ])


def screen():
    tabs = [button("Tab%d" % i, (-4.6 + i * 2.3, 1.9, 0), (2.2, 0.55), "ShowPage", arg=i, label=label,
                   color=SLATE, label_size=0.22)
            for i, label in enumerate(TABS)]
    pages = obj("Pages", pos=(0, -0.5, 0), children=[rows_page("General", GENERAL, True),
                                                 keys_page("Controls", FLIGHT_KEYS), keys_page("Keys", OTHER_KEYS),
                                                 rows_page("Access", ACCESS, False), privacy_page()])
    return {
        "name": "SettingsScreen",
        "layer": 5,
        "behaviours": [
            b("HudCanvas", pixelsPerUnit=100, sortingOrder=50, userScale=False),
            b("FocusScope", priority=100, modal=True, first="Tabs/Tab0", back="Close"),
            b("SettingsScreen"),
        ],
        "children": [
            # Takes every press that misses the panel's own buttons, so nothing beneath reacts.
            obj("Blocker", behaviours=[b("Sprite", sprite="white", size=[40, 40], color=[0, 0, 0, 0.6]),
                                b("Button", size=[40, 40], focusable=False, pressedScale=1,
                                  pressedColor=[1, 1, 1, 1])]),
            # Opaque, and clear of the banner across the top (50 reference pixels) on the
            # widest window, where the canvas is lowest.
            obj("Panel", pos=(0, -0.2, 0), behaviours=[b("SlicedSprite", sprite="panel_dark", size=[11.8, 6.5],
                                              color=[0.1, 0.13, 0.2, 1])]),
            text("Title", "Settings", 0.5, pos=(0, 2.6, 0), color=ACCENT, bold=True),
            button("Close", (5.35, 2.6, 0), (0.62, 0.62), "Close", icon="close", color=RED, sprite="button_round"),
            obj("Tabs", children=tabs),
            pages,
        ],
    }


if __name__ == "__main__":
    scene_objects.write_json(OUT, screen(), "tools/gen_settings_screen.py")
    print("SettingsScreen.json written")
