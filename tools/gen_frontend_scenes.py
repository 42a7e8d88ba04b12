#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the front-end scenes: boot, menu, levelselection and vehicleselection.

The HUD of each screen is a canvas of 100 reference pixels per unit, so a 1280x720
window is 12.8 by 7.2 units around its centre; the screens' tweens move their panels
in these units (the menu's Play button slides to x 2.42, the exit dialog rises from
y -15).

Run from the repository root: python3 tools/gen_frontend_scenes.py
"""
import functools
import os

import craft_shapes
import level_data
import scene_objects
from ui_focus import add_scope

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "scenes")

WHITE = [1, 1, 1, 1]
INK = [0.12, 0.15, 0.22, 1]
ACCENT = [1.0, 0.72, 0.16, 1]
SKY_BLUE = [0.23, 0.55, 0.9, 1]
GREEN = [0.28, 0.78, 0.36, 1]
RED = [0.92, 0.3, 0.28, 1]
DIM = [0, 0, 0, 0.55]
# Dialogs dim the screen behind them with a "Shade" that takes the presses landing on it
# (TapBlocker), so nothing beneath a dialog answers while it is up; ScreenFill sizes it to
# the window's whole visible area, square and tall windows too.


# The menu-side scenes keep their poses as written.
obj = functools.partial(scene_objects.obj, rounded=False)


b = scene_objects.beh


def sprite(name, spr, size, color=WHITE, pos=(0, 0, 0), children=None, active=None, extra=None, sliced=False):
    beh = [b("SlicedSprite" if sliced else "Sprite", sprite=spr, size=list(size), color=color)]
    beh += extra or []
    return obj(name, pos=pos, layer=5, active=active, behaviours=beh, children=children)


def text(name, txt, size, color=WHITE, pos=(0, 0, 0), bold=True, align="MiddleCenter", active=None, extra=None,
         outline=True, max_width=0):
    fields = dict(text=txt, fontSize=size, color=color, bold=bold, alignment=align)
    if outline:
        fields.update(outline=True, outlineColor=[0.05, 0.08, 0.15, 0.9], outlineWidth=0.03)
    if max_width:
        fields["maxWidth"] = max_width
    beh = [b("TextMesh", **fields)] + (extra or [])
    return obj(name, pos=pos, layer=5, active=active, behaviours=beh)


def button(name, spr, size, target, op, pos=(0, 0, 0), label=None, icon=None, arg=None, color=WHITE,
           label_size=0.36, children=None, active=None, extra=None, sliced=True, scale=None, focus=None):
    fields = dict(size=list(size), target=target, operation=op, **(focus or {}))
    if arg is not None:
        fields.update(hasArg=True, intArg=arg)
    kids = []
    if icon:
        isz = min(size) * 0.62
        kids.append(sprite("Icon", icon, (isz, isz), pos=(0, 0, 0) if not label else (-size[0] / 2 + isz * 0.75, 0, 0)))
    if label:
        kids.append(text("Label", label, label_size, pos=(0.15 if icon else 0, 0, 0)))
    kids += children or []
    beh = [b("SlicedSprite" if sliced else "Sprite", sprite=spr, size=list(size), color=color), b("Button", **fields)]
    beh += extra or []
    o = obj(name, pos=pos, layer=5, active=active, behaviours=beh, children=kids)
    if scale:
        o["scale"] = list(scale)
    return o


def loading_label(name, size, dot, pos, text_size_factor=3.8):
    """"Loading" with its three dots after it. The label ends at x 0 and the dots keep a gap
    after it whatever the font makes of the word; the group is centred on `pos`. The dots
    come first: LoadingDots steps through children 0 to 2."""
    gap = 0.3 * size
    step = dot * 1.5
    xs = [gap + dot / 2 + i * step for i in range(3)]
    width = text_size_factor * size  # about what "Loading" in bold takes
    shift = (width - (xs[-1] + dot / 2)) / 2
    dots = [sprite("Dot%d" % i, "dot", (dot, dot), pos=(x, -0.05 * size, 0), active=None if i == 0 else False)
            for i, x in enumerate(xs)]
    return obj(name, pos=(pos[0] + shift, pos[1], 0), layer=5, behaviours=[b("LoadingDots")],
               children=dots + [text("Label", "Loading", size, align="MiddleRight")])

def canvas(name, children, order=0):
    return obj(name, layer=5, behaviours=[b("HudCanvas", pixelsPerUnit=100, sortingOrder=order)], children=children)


def anchored(name, anchor, children, pos=(0, 0, 0)):
    return obj(name, pos=pos, layer=5, behaviours=[b("UiAnchor", anchor=anchor)], children=children)


def bg_sound():
    return obj("BgSound", behaviours=[b("AudioSource", clip="music", loop=True, playOnAwake=True, music=True, volume=1),
                               b("BgSoundController")])


def render_settings(sky="#4f8fdc", horizon="#cfe6f7"):
    return {"render": {"sky": sky, "horizon": horizon, "fog": {"color": "#c9def0", "start": 60, "end": 400},
                       "ambient": "#71829c"}}


def camera(pos, rot, clear="Skybox"):
    return obj("MainCamera", tag="MainCamera", pos=pos, rot=rot,
               behaviours=[b("Camera", fieldOfView=50, near=0.3, far=800, depth=0, clearFlags=clear),
                    b("AudioListener")])


def sun():
    return obj("Sun", rot=[50, -35, 0], behaviours=[b("Light", type="Directional", color=[1, 0.96, 0.88], intensity=0.9)])


def mesh(name, m, pos, scale, color, rot=None, emission=None, children=None, extra=None):
    fields = dict(mesh=m, color=color)
    if emission:
        fields.update(emission=True, emissionColor=emission)
    return obj(name, pos=pos, rot=rot, scale=scale, behaviours=[b("MeshRenderer", **fields)] + (extra or []),
               children=children)


# The hangar's craft, in turn; the flight craft's bodies are of the same kinds.
STYLES = [{"cabin": "round", "gear": "skids"}, {"cabin": "long", "gear": "skids", "winch": True},
          {"cabin": "round", "gear": "floats"}, {"cabin": "gunship", "gear": "skids"},
          {"cabin": "long", "gear": "floats", "winch": True}]
# The models stand at this size of the flight craft, skids or floats on the pad's top.
MODEL_SCALE = 0.6


def display_heli(name, body, trim, pos=(0, 0, 0), active=None, style=0, rot=None, scale=MODEL_SCALE,
                 hover=0.0):
    """A helicopter model for the menus, of the flight craft's parts; `style` picks its kind."""
    kids = [craft_shapes.body("Body", body, trim, STYLES[style % len(STYLES)]),
            craft_shapes.main_rotor(b("FanRotate", RotateAxis="Y", speed=540), blur=False),
            craft_shapes.tail_rotor(b("FanRotate", RotateAxis="X", speed=900), blur=False)]
    feet = 1.27 * scale + hover
    return obj(name, pos=(pos[0], pos[1] + feet, pos[2]), rot=rot, scale=(scale,) * 3, active=active,
               children=kids)


def scenery(heli_pos=(0, 0, 0)):
    """A helipad on a green hill under the sky: the menus' backdrop."""
    return [
        sun(),
        mesh("Ground", "plane", (0, 0, 0), (400, 1, 400), [0.42, 0.66, 0.32, 1]),
        mesh("Hill1", "sphere", (-30, -12, 60), (60, 30, 40), [0.36, 0.6, 0.3, 1]),
        mesh("Hill2", "sphere", (40, -16, 80), (80, 36, 50), [0.33, 0.56, 0.3, 1]),
        mesh("Pad", "cylinder", (heli_pos[0], 0.05, heli_pos[2]), (6, 0.1, 6), [0.3, 0.32, 0.36, 1]),
        mesh("PadRing", "torus", (heli_pos[0], 0.12, heli_pos[2]), (5, 0.3, 5), [1, 0.85, 0.2, 1]),
        mesh("PadH1", "box", (heli_pos[0] - 0.8, 0.12, heli_pos[2]), (0.35, 0.02, 2.2), WHITE),
        mesh("PadH2", "box", (heli_pos[0] + 0.8, 0.12, heli_pos[2]), (0.35, 0.02, 2.2), WHITE),
        mesh("PadH3", "box", (heli_pos[0], 0.12, heli_pos[2]), (1.6, 0.02, 0.35), WHITE),
    ] + [mesh("Tree%d" % i, "cone", (x, 2.5, z), (2.2, 5, 2.2), [0.2, 0.48, 0.25, 1])
         for i, (x, z) in enumerate([(-14, 18), (-18, 26), (12, 22), (17, 30), (-9, 34), (22, 14), (-24, 12)])]


def write(name, doc):
    scene_objects.write_json(os.path.join(OUT, name + ".json"), doc, "tools/gen_frontend_scenes.py")


# ---- boot -------------------------------------------------------------------------------

def boot():
    hud = canvas("Canvas", [
        sprite("Backdrop", "white", (40, 40), color=[0.1, 0.25, 0.5, 1]),
        sprite("Glow", "button_round", (5.5, 5.5), color=[0.3, 0.6, 1, 0.22], pos=(0, 1.3, 0)),
        obj("Logo", pos=(0, 1.4, 0), layer=5, behaviours=[b("LogoEffect")], children=[
            text("Title", "SKYLIFT", 1.5, color=ACCENT),
            text("Subtitle", "helicopter rescue", 0.42, pos=(0, -0.95, 0), bold=False),
            sprite("Icon", "lift", (0.9, 0.9), pos=(0, 1.25, 0)),
        ]),
        loading_label("Loading", 0.42, 0.22, (0, -2.2)),
    ])
    write("boot", {"settings": render_settings(), "objects": [
        camera((0, 0, -10), (0, 0, 0), clear="SolidColor"),
        obj("Boot", behaviours=[b("StartLoading")]),
        obj("AdsManager", template="AdsManager"),
        bg_sound(),
        hud,
    ]})


def privacy_options():
    """The privacy panel's way back to the ad consent choice, with its notice."""
    return [
        button("AdChoices", "button", (3.2, 0.7), "Canvas/Privacy/AdChoices", "Open", pos=(0, -0.75, 0),
               label="Ad choices", color=ACCENT, label_size=0.28,
               extra=[b("PrivacyOptionsButton", notice="Canvas/Privacy/AdChoicesNotice")]),
        text("AdChoicesNotice", "", 0.22, color=RED, pos=(0, 1.4, 0), bold=False, outline=False,
             max_width=7.6, active=False),
    ]


# ---- menu ------------------------------------------------------------------------------

# The menu's camera, and the pad under the craft ahead of it and up to its left.
MENU_CAMERA = ((7, 3.2, -9), (2, -48, 0))
MENU_HELI = (-4.2, 0, 1.0)


def menu():
    dialog = obj("Dialog", pos=(0, -15, 0), layer=5, children=[
        sprite("Shade", "white", (30, 8), color=DIM, extra=[b("TapBlocker"), b("ScreenFill")]),
        sprite("Panel", "panel", (6.4, 3.4), sliced=True),
        text("Question", "Leave Skylift?", 0.55, color=INK, pos=(0, 0.75, 0), outline=False),
        button("Yes", "button", (2.2, 0.9), "Menu", "btnYes", pos=(-1.4, -0.7, 0), label="Yes", color=RED),
        button("No", "button", (2.2, 0.9), "Menu", "btnNo", pos=(1.4, -0.7, 0), label="No", color=GREEN),
    ])
    privacy = obj("Privacy", scale=(1, 0, 1), layer=5, children=[
        sprite("Shade", "white", (30, 8), color=DIM, extra=[b("TapBlocker"), b("ScreenFill")]),
        sprite("Panel", "panel", (8.4, 5.2), sliced=True),
        text("Title", "Privacy", 0.6, color=INK, pos=(0, 1.9, 0), outline=False),
        text("Body", "Skylift keeps your progress on this computer only. Ads are shown by our "
             "ad partners after you have answered the consent question; you can read how your data "
             "is used on our privacy page.", 0.3, color=INK, pos=(0, 0.45, 0), bold=False, outline=False,
             max_width=7.2),
        button("Link", "button", (3.2, 0.8), "Menu", "VisitWebsite", pos=(-1.8, -1.7, 0), label="Read online",
               color=SKY_BLUE, label_size=0.3),
        button("Accept", "button", (3.2, 0.8), "Menu", "Accept", pos=(1.8, -1.7, 0), label="Accept", color=GREEN),
        *privacy_options(),
    ])
    consent_wall = sprite("ConcentWall", "white", (40, 40), color=DIM, active=False)
    consent = obj("ConcentPanel", layer=5, active=False, children=[
        sprite("Panel", "panel", (7, 3.6), sliced=True),
        text("Body", "Allow personalised ads?", 0.45, color=INK, pos=(0, 0.8, 0), outline=False),
        button("Agree", "button", (2.6, 0.85), "Menu", "Concent_Agree", pos=(-1.5, -0.8, 0), label="Agree",
               color=GREEN),
        button("NoThanks", "button", (2.6, 0.85), "Menu", "Concent_NoThanks", pos=(1.5, -0.8, 0),
               label="No thanks", color=SKY_BLUE, label_size=0.32),
    ])
    hud = canvas("Canvas", [
        obj("Logo", pos=(-9, 3, 0), layer=5, children=[
            text("Title", "SKYLIFT", 1.25, color=ACCENT),
            text("Subtitle", "helicopter rescue", 0.36, pos=(0, -0.84, 0), bold=False),
        ]),
        button("Play", "button_round", (2.3, 2.3), "Menu", "btnPlay", pos=(9, -0.9, 0), icon="play", color=GREEN,
               sliced=False, extra=[b("ScaleBtnEffect")]),
        button("Policy", "button", (2.8, 0.8), "Menu", "PrivacyPolicy", pos=(-9, -1.2, 0), label="Privacy",
               color=SKY_BLUE, label_size=0.32),
        button("RateUs", "button", (2.8, 0.8), "Menu", "btnRateUs", pos=(-9, -2.2, 0), label="Rate us",
               icon="star", color=ACCENT, label_size=0.32),
        anchored("BottomRight", "BottomRight", [
            button("Vehicles", "button", (2.6, 0.8), "Canvas/BottomRight/Vehicles", "Open",
                   pos=(-1.6, 0.7, 0), label="Hangar", icon="lift", color=SKY_BLUE, label_size=0.3,
                   extra=[b("SceneButton", scene="vehicleselection")]),
            button("MoreGames", "button", (2.6, 0.8), "Menu", "btnFun", pos=(-4.4, 0.7, 0), label="More games",
                   color=[0.55, 0.45, 0.85, 1], label_size=0.28),
            button("Training", "button", (2.6, 0.8), "Canvas/BottomRight/Training", "Open", pos=(-7.2, 0.7, 0),
                   label="Training", icon="fire", color=[0.85, 0.35, 0.2, 1], label_size=0.3,
                   extra=[b("SceneButton", scene="training")]),
        ]),
        # below the ad banner's height (the banner sits at the top, in the middle, and
        # Credits reaches under it)
        anchored("TopRight", "TopRight", [
            button("Quit", "button_round", (0.9, 0.9), "Menu", "Exit", pos=(-0.7, -0.95, 0), icon="close",
                   color=RED, sliced=False),
            button("Settings", "button", (2.4, 0.8), "Canvas/TopRight/Settings", "Open", pos=(-2.6, -0.95, 0),
                   label="Settings", color=SKY_BLUE, label_size=0.3, extra=[b("OpenSettings")]),
            button("Credits", "button", (2.4, 0.8), "Canvas/TopRight/Credits", "Open", pos=(-5.2, -0.95, 0),
                   label="Credits", color=[0.45, 0.5, 0.6, 1], label_size=0.3, extra=[b("OpenCredits")]),
        ]),
        privacy,
        consent_wall,
        consent,
    ])
    add_scope(hud, 0, first="Canvas/Play")
    add_scope(dialog, 10, first="Menu/Dialog/No")
    add_scope(privacy, 10, first="Canvas/Privacy/Accept")
    add_scope(consent, 20, first="Canvas/ConcentPanel/Agree")
    # The keys' hint sits in the bottom-left corner, which the buttons leave free on any
    # window shape (the bottom-right holds the hangar and more-games buttons).
    # The settings screen, over the menu, has keys of its own: the hint steps away meanwhile.
    hint_text = text("Text", "", 0.24, pos=(0.35, 0.35, 0), bold=False, align="MiddleLeft", color=[1, 1, 1, 0.8])
    # named from the live bindings, as the player has them
    hint_text["behaviours"].append(b("ControlsText", format="{Pause / back}: quit    {Select}: play"))
    hint = anchored("Hint", "BottomLeft", [hint_text])
    hint["behaviours"].append(b("HiddenUnderModal"))
    hud["children"].append(hint)
    # The menu looks its exit dialog up as its own child "Dialog", so the menu's object is
    # a canvas of its own, drawn above the main one.
    menu_obj = obj("Menu", layer=5, behaviours=[b("HudCanvas", pixelsPerUnit=100, sortingOrder=5),
                                         b("MainMenuEfftecs", Concent="Canvas/ConcentPanel",
                                           ConcentWall="Canvas/ConcentWall")], children=[dialog])
    write("menu", {"settings": render_settings(), "objects": [
        camera(*MENU_CAMERA),
        *scenery(MENU_HELI),
        # hovering high over the pad, between the buttons along the top and the title and
        # Play below, in the middle where every window shape shows it
        display_heli("Heli", [0.93, 0.36, 0.22, 1], [1, 0.85, 0.2, 1], pos=MENU_HELI, rot=(0, 20, 0), scale=0.62,
                     hover=5.0),
        obj("AdsManager", template="AdsManager"),
        bg_sound(),
        hud,
        menu_obj,
        obj("Keys", behaviours=[b("HudKeys", keys=["Submit"], buttons=["Canvas/Play"])]),
    ]})


# ---- level selection ---------------------------------------------------------------------

LEVEL_NAMES = level_data.NAMES


def levelselection():
    pages = []
    for n in range(1, 11):
        page = (n - 1) // 5
        col = (n - 1) % 5
        x = page * 12.8 + (col - 2) * 2.0
        y = 0.15 if col % 2 == 0 else -0.35
        pages.append(obj("Level%d" % n, pos=(x, y, 0), layer=5, children=[
            sprite("Highlight", "button_round", (1.95, 1.95), color=[1, 0.85, 0.2, 1], active=False),
            # Choosing is moving the focus: the ring is the one marker of the chosen level, and
            # Down goes to Play, which the choice has just lit.
            button("Button", "button_round", (1.6, 1.6), "LevelSelection", "OnButtonClick", arg=n,
                   color=[0.26, 0.58, 0.95, 1], sliced=False, children=[text("Number", str(n), 0.7, pos=(0, 0.05, 0))],
                   focus=dict(pressOnFocus=True, marker="Canvas/Pages/Level%d/Highlight" % n,
                              focusDown="Canvas/Play")),
            text("Name", LEVEL_NAMES[n - 1], 0.24, pos=(0, -1.1, 0), bold=False),
            # the time of the level's best run, once it was won
            text("Best", "", 0.2, color=ACCENT, pos=(0, -1.42, 0), bold=False),
            # round like the button under it, and opaque, so no corner and no number shows
            sprite("Lock", "button_round", (1.62, 1.62), color=[0.11, 0.14, 0.21, 1], children=[
                sprite("Padlock", "lock", (0.7, 0.7))]),
        ]))
    lock_paths = ["Canvas/Pages/Level%d/Lock" % n for n in range(1, 11)]
    hl_paths = ["Canvas/Pages/Level%d/Highlight" % n for n in range(1, 11)]
    best_paths = ["Canvas/Pages/Level%d/Best" % n for n in range(1, 11)]
    loading = obj("LoadingPanel", layer=5, active=False, children=[
        sprite("Shade", "white", (40, 40), color=[0.05, 0.1, 0.2, 0.85]),
        loading_label("Loading", 0.5, 0.2, (0, 0.6)),
        sprite("BarBack", "bar_bg", (8, 0.5), pos=(0, -0.5, 0), sliced=True),
        obj("Filling", pos=(0, -0.5, 0), layer=5, behaviours=[
            b("ClippedSprite", sprite="bar", size=[7.8, 0.36], color=GREEN, clipRect=[0, 0, 0, 1])]),
    ])
    hud = canvas("Canvas", [
        sprite("Backdrop", "white", (40, 40), color=[0.08, 0.2, 0.4, 0.3]),
        # low enough that the banner across the top (50 reference pixels) leaves it whole
        anchored("Top", "Top", [text("Title", "Choose a level", 0.6, pos=(0, -0.8, 0))]),
        obj("Pages", layer=5, children=pages),
        anchored("Left", "Left", [
            button("Back", "button_round", (1.0, 1.0), "LevelSelection", "BackButton", pos=(0.8, 0, 0),
                   icon="arrow_left", color=SKY_BLUE, sliced=False, extra=[b("LeftArrowEffect")])]),
        anchored("Right", "Right", [
            button("Next", "button_round", (1.0, 1.0), "LevelSelection", "NextButton", pos=(-0.8, 0, 0),
                   icon="arrow_right", color=SKY_BLUE, sliced=False)]),
        anchored("BottomLeft", "BottomLeft", [
            button("Menu", "button_round", (1.0, 1.0), "LevelSelection", "GotoMenu", pos=(0.8, 0.8, 0),
                   icon="home", color=SKY_BLUE, sliced=False)]),
        button("Play", "button", (3.2, 1.0), "LevelSelection", "PlayButton", pos=(0, -2.6, 0), label="Play",
               icon="play", color=GREEN),
        loading,
    ])
    add_scope(hud, 0, first="Canvas/Pages/Level1/Button")
    write("levelselection", {"settings": render_settings(), "objects": [
        camera((-6, 5, -12), (12, 24, 0)),
        *scenery(),
        display_heli("Heli", [0.93, 0.36, 0.22, 1], [1, 0.85, 0.2, 1], pos=(0, 0.1, 0)),
        bg_sound(),
        hud,
        obj("LevelSelection", behaviours=[b("LevelController", levelsLock=lock_paths, levelsHighliter=hl_paths, levelsBest=best_paths,
                                     playBt="Canvas/Play", mainObj="Canvas/Pages",
                                     loadingMenu="Canvas/LoadingPanel", filling="Canvas/LoadingPanel/Filling",
                                     pos=[[0, 0, 0], [-12.8, 0, 0]])]),
        # The arrow keys move the focus (to the page arrows too); they page only from there.
        obj("Keys", behaviours=[b("HudKeys", keys=["Submit"], buttons=["Canvas/Play"])]),
    ]})


# ---- vehicle selection ---------------------------------------------------------------------

VEHICLES = [
    ("Sparrow", [0.93, 0.36, 0.22, 1], [1, 0.85, 0.2, 1], "Free", (3, 2, 2)),
    ("Kestrel", [0.2, 0.5, 0.9, 1], [0.95, 0.95, 0.95, 1], "500", (4, 3, 2)),
    ("Pelican", [0.95, 0.85, 0.2, 1], [0.2, 0.2, 0.25, 1], "1000", (3, 4, 3)),
    ("Osprey", [0.3, 0.65, 0.35, 1], [0.9, 0.5, 0.15, 1], "1500", (5, 3, 4)),
    ("Albatross", [0.6, 0.2, 0.7, 1], [0.95, 0.95, 0.95, 1], "2000", (5, 5, 5)),
]


def stat_bar(name, label, value, y):
    return obj(name, pos=(0, y, 0), layer=5, children=[
        text("Label", label, 0.26, pos=(-1.7, 0, 0), align="MiddleLeft", bold=False),
        sprite("Back", "bar_bg", (2.2, 0.24), pos=(0.75, 0, 0), sliced=True),
        obj("Fill", pos=(0.75, 0, 0), layer=5, behaviours=[
            b("ClippedSprite", sprite="bar", size=[2.1, 0.16], color=ACCENT, clipRect=[0, 0, value / 5.0, 1])]),
    ])


def vehicleselection():
    specs = []
    for i, (name, body, trim, price, stats) in enumerate(VEHICLES):
        specs.append(obj("Spec%d" % (i + 1), pos=(-4.1, 0.4, 0), layer=5, active=i == 0, children=[
            sprite("Panel", "panel_dark", (4.2, 3.4), color=[0.1, 0.14, 0.22, 0.8], sliced=True),
            text("Name", name, 0.5, color=ACCENT, pos=(0, 1.2, 0)),
            stat_bar("Speed", "Speed", stats[0], 0.4),
            stat_bar("Lift", "Lift", stats[1], -0.1),
            stat_bar("Armour", "Armour", stats[2], -0.6),
            obj("Lock", pos=(0, -1.25, 0), layer=5, active=i > 0, children=[
                sprite("Padlock", "lock", (0.5, 0.5), pos=(-0.8, 0, 0)),
                sprite("Coin", "coin", (0.4, 0.4), pos=(0.1, 0, 0)),
                text("Price", price, 0.36, pos=(0.75, 0, 0)),
            ]),
        ]))
    pairs = [display_heli("Vehicle%d" % (i + 1), v[1], v[2], pos=(0, 0.1, 0), active=i == 0, style=i)
             for i, v in enumerate(VEHICLES)]
    turntable = obj("Turntable", behaviours=[b("FanRotate", RotateAxis="Y", speed=20)], children=pairs)
    notices = [
        obj("AdNotReady", pos=(0, -1.2, 0), layer=5, active=False, behaviours=[b("Deactive")], children=[
            sprite("Panel", "panel", (5.4, 0.9), color=[1, 0.9, 0.85, 1], sliced=True),
            text("Text", "No ad right now - try again soon", 0.3, color=INK, outline=False)]),
        obj("NotEnoughCoins", pos=(0, -1.2, 0), layer=5, active=False, behaviours=[b("Deactive")], children=[
            sprite("Panel", "panel", (5.4, 0.9), color=[1, 0.9, 0.85, 1], sliced=True),
            text("Text", "Not enough coins", 0.34, color=RED, outline=False)]),
        obj("Earned", pos=(0, -1.2, 0), layer=5, active=False, behaviours=[b("Deactive")], children=[
            sprite("Panel", "panel", (5.4, 0.9), color=[0.88, 1, 0.88, 1], sliced=True),
            text("Text", "+100 coins!", 0.36, color=[0.1, 0.5, 0.15, 1], outline=False)]),
    ]
    want_ad = obj("WantAd", pos=(0, 10, 0), layer=5, children=[
        sprite("Shade", "white", (30, 8), color=DIM, extra=[b("TapBlocker"), b("ScreenFill")]),
        sprite("Panel", "panel", (6.6, 3.4), sliced=True),
        text("Title", "Watch an ad for 100 coins?", 0.42, color=INK, pos=(0, 0.8, 0), outline=False),
        button("Watch", "button", (2.6, 0.85), "UICamera/WantAd/Watch", "Watch", pos=(-1.5, -0.7, 0),
               label="Watch", icon="play", color=GREEN,
               extra=[b("WatchAdButton", target="Vehicles", onStart="NoAd")]),
        button("Close", "button", (2.6, 0.85), "Vehicles", "NoAd", pos=(1.5, -0.7, 0), label="Later", color=RED),
    ])
    hud = canvas("UICamera", [
        anchored("Top", "Top", [text("Title", "Hangar", 0.6, pos=(0, -0.8, 0))]),
        anchored("TopRight", "TopRight", [
            sprite("CoinPanel", "panel_dark", (2.6, 0.8), color=[0.1, 0.14, 0.22, 0.8], pos=(-1.6, -0.6, 0),
                   sliced=True, children=[sprite("Coin", "coin", (0.55, 0.55), pos=(-0.85, 0, 0))]),
            text("CoinsText", "0", 0.42, color=ACCENT, pos=(-1.3, -0.6, 0),
                 extra=[b("TextEffect", enabled=False)]),
            button("GetCoins", "button_round", (0.8, 0.8), "Vehicles", "WantAd", pos=(-3.3, -0.6, 0), icon="plus",
                   color=GREEN, sliced=False,
                   # a star twinkling on the button: more coins are to be had here
                   children=[sprite("Twinkle", "star", (0.32, 0.32), pos=(0.3, 0.3, 0), extra=[b("BlinkEffect")])]),
        ]),
        *specs,
        button("Prev", "button_round", (1.0, 1.0), "Vehicles", "BackButton", pos=(-1.2, -2.6, 0),
               icon="arrow_left", color=SKY_BLUE, sliced=False),
        button("Next", "button_round", (1.0, 1.0), "Vehicles", "NextButton", pos=(5.4, -2.6, 0),
               icon="arrow_right", color=SKY_BLUE, sliced=False),
        anchored("BottomLeft", "BottomLeft", [
            button("Menu", "button_round", (1.0, 1.0), "Vehicles", "GotoMenu", pos=(0.8, 0.8, 0), icon="home",
                   color=SKY_BLUE, sliced=False)]),
        button("PlayBtn", "button", (3.0, 1.0), "Vehicles", "PlayButton", pos=(2.2, -2.6, 0), label="Fly",
               icon="play", color=GREEN),
        button("UnlockBtn", "button", (3.0, 1.0), "Vehicles", "UnlockButton", pos=(2.2, -2.6, 0), label="Buy",
               icon="lock", color=ACCENT, active=False),
        *notices,
        obj("Congrats", pos=(0, 0.6, 0), scale=(0, 0, 0), layer=5, active=False, behaviours=[b("ScaleIt")], children=[
            sprite("Panel", "panel", (5, 1.6), sliced=True),
            sprite("Star", "star", (0.9, 0.9), pos=(-1.7, 0, 0)),
            text("Text", "Unlocked!", 0.6, color=INK, pos=(0.4, 0, 0), outline=False)]),
        want_ad,
    ])
    add_scope(hud, 0, first="UICamera/PlayBtn")
    add_scope(want_ad, 10, first="UICamera/WantAd/Watch")
    write("vehicleselection", {"settings": render_settings(), "objects": [
        # off to the left, so the craft stands right of the middle, clear of the stats panel
        camera((-1.9, 3.2, -8.5), (12, 0, 0)),
        *scenery(),
        turntable,
        obj("UpgradeSound", behaviours=[b("AudioSource", clip="coin")]),
        obj("UnlockSound", behaviours=[b("AudioSource", clip="unlock")]),
        obj("AdsManager", template="AdsManager"),
        bg_sound(),
        hud,
        obj("Vehicles", behaviours=[b("CarSelection", playBtn="UICamera/PlayBtn", unlockBtn="UICamera/UnlockBtn",
                               adimage="UICamera/AdNotReady", notEnoughCoins="UICamera/NotEnoughCoins",
                               earned="UICamera/Earned",
                               pairs=["Turntable/Vehicle%d" % n for n in range(1, 6)],
                               specs=["UICamera/Spec%d" % n for n in range(1, 6)])]),
        obj("Keys", behaviours=[b("HudKeys", keys=["Right", "Left", "Submit"],
                           buttons=["UICamera/Next", "UICamera/Prev", "UICamera/PlayBtn"])]),
    ]})


if __name__ == "__main__":
    boot()
    menu()
    levelselection()
    vehicleselection()
