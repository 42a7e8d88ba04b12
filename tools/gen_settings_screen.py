#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes assets/templates/SettingsScreen.json: the settings screen, opened over the main
menu and the pause screen (OpenSettings copies the template into the scene).

A canvas of 100 reference pixels per unit drawn above every other (sorting order 50),
that keeps its size whatever the UI scale setting says, so a player can always undo it.
Five pages behind tabs: sound and screen, the flight's keys, the other keys (menus, full
screen, screenshot), accessibility and privacy; every action shows all its keys and
gamepad buttons. SettingsScreen fills in the values; the row and
action numbers here are the ones it knows. Each row works one declared setting (a
"steps" row a number, a "choice" row a flag or a choice of words); a test of the screen
checks every row of the template against the settings' declarations and their ranges.

Run from the repository root: python3 tools/gen_settings_screen.py
"""
import os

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

# Row ids of SettingsScreen: (id, label, kind) where kind is "steps" (- value +) or "choice".
GENERAL = [(0, "Master volume", "steps"), (1, "Music volume", "steps"), (2, "Effects volume", "steps"),
           (3, "Full screen", "choice"), (4, "Vsync", "choice"), (5, "UI scale", "steps"),
           (6, "Touch controls", "choice"), (7, "Language", "choice"), (8, "Ghost of your best run", "choice")]
ACCESS = [(10, "Reduced camera shake", "choice"), (11, "Reduced flashing", "choice"),
          (12, "Lift beam key", "choice"), (13, "Slow flight key", "choice"),
          (14, "Larger HUD text", "choice"), (15, "High-contrast markers", "choice"),
          (16, "Gamepad rumble", "choice")]
# Action numbers of SettingsScreen's table (the order of aircraft/input_model/action_bindings.cpp).
ACTIONS = ["Forward", "Back", "Bank left", "Bank right", "Turn left", "Turn right", "Lift up", "Lift down",
           "Engine up", "Engine down", "Slow flight", "Lift beam", "Fire", "Weapon 2", "Select", "Pause / back",
           "Next weapon", "Previous weapon", "Touch controls", "Menu up", "Menu down", "Menu left", "Menu right",
           "Full screen", "Screenshot"]
# The two pages of keys: the flight's, and the menus' and the window's.
FLIGHT_KEYS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18]
OTHER_KEYS = [14, 15, 19, 20, 21, 22, 23, 24]
TABS = ["Sound & screen", "Flight keys", "Other keys", "Accessibility", "Privacy"]


def obj(name, pos=(0, 0, 0), beh=None, children=None, active=None):
    o = {"name": name, "layer": 5, "position": list(pos)}
    if active is not None:
        o["active"] = active
    if beh:
        o["behaviours"] = beh
    if children:
        o["children"] = children
    return o


def b(cls, **fields):
    d = {"class": cls}
    if fields:
        d["fields"] = fields
    return d


def text(name, s, size, pos=(0, 0, 0), color=WHITE, align="MiddleCenter", bold=False, max_width=0):
    f = dict(text=s, fontSize=size, color=color, alignment=align, bold=bold)
    if max_width:
        f["maxWidth"] = max_width
    return obj(name, pos, [b("TextMesh", **f)])


def button(name, pos, size, op, label="", arg=None, color=BLUE, label_size=0.26, icon=None, sprite="button"):
    f = dict(size=list(size), target=ROOT, operation=op)
    if arg is not None:
        f.update(hasArg=True, intArg=arg)
    kids = []
    if icon:
        kids.append(obj("Icon", beh=[b("Sprite", sprite=icon, size=[min(size) * 0.6] * 2, color=WHITE)]))
    if label:
        kids.append(text("Label", label, label_size, bold=True))
    cls = "Sprite" if sprite == "button_round" else "SlicedSprite"
    return obj(name, pos, [b(cls, sprite=sprite, size=list(size), color=color), b("Button", **f)], kids)


def row(rid, label, kind, y, h=0.5):
    kids = [text("Name", label, 0.3, pos=(-4.9, 0, 0), align="MiddleLeft")]
    if kind == "steps":
        kids += [button("Less", (1.1, 0, 0), (0.7, h), "Less", arg=rid, icon="minus"),
                 text("Value", "", 0.3, pos=(2.4, 0, 0), bold=True),
                 button("More", (3.7, 0, 0), (0.7, h), "More", arg=rid, icon="plus")]
    else:
        kids += [button("Toggle", (2.4, 0, 0), (3.3, h), "Toggle", arg=rid, color=SLATE, label="-")]
    return obj("Row%d" % rid, (0, y, 0), children=kids)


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
        kids.append(obj("Action%d" % i, (0, y, 0), children=[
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
    pages = obj("Pages", (0, -0.5, 0), children=[rows_page("General", GENERAL, True),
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
            obj("Blocker", beh=[b("Sprite", sprite="white", size=[40, 40], color=[0, 0, 0, 0.6]),
                                b("Button", size=[40, 40], focusable=False, pressedScale=1,
                                  pressedColor=[1, 1, 1, 1])]),
            # Opaque, and clear of the banner across the top (50 reference pixels) on the
            # widest window, where the canvas is lowest.
            obj("Panel", (0, -0.2, 0), beh=[b("SlicedSprite", sprite="panel_dark", size=[11.8, 6.5],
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
