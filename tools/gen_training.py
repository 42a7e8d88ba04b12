#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the training scene: the combat kit on its own.

The player spawner creates the armed craft from the "TrainingCraft" template at the
pad, the combat HUD and the radar follow it, the follow camera chases it; targets and
turrets stand on a range around the pad. A destroyed craft comes back three seconds
later. Writes assets/scenes/training.json and assets/templates/TrainingCraft.json:

    python3 tools/gen_training.py
"""
import math
import os
import random
import sys

import gen_world as G
import world_combat as W

K = W.Kit(G)
TOOL = "tools/gen_training.py"
PAD = (0.0, 1.3, 0.0)
TARGETS = [(-30, 60), (0, 75), (30, 60), (-60, 20), (60, 25), (-20, -55), (25, -60)]
TURRETS = [(0, 140), (-120, 60), (120, -40), (-70, -120)]


def craft_template():
    # The kit's helicopter with weapons, health and an alarm; the ground hurts it.
    weapons = W.craft_weapons(K, "")
    return {"name": "TrainingCraft", "template": "Helicopter", "behaviours": [
        G.beh("HelicopterPlayerController", WeaponController="Weapons"),
        G.beh("PlayerDamageManager", HP=100, GroundDamage=25, HitSound=["enemy_shot"], Effect="TurretExplosion"),
        G.beh("WeaponAlarm"),
        G.beh("BoxCollider", size=[2.6, 2.2, 5.0], center=[0, -0.2, 0], isTrigger=True)],
        "children": [weapons]}


def ground():
    return G.obj("Ground", tag="Ground", layer=W.GROUND, pos=(0, -1, 0), behaviours=[
        G.box_collider((1200, 2, 1200))], children=[G.part("Grass", "box", "#6fa35a", (0, 0, 0), (1200, 2, 1200))])


def airfield():
    """What makes the range an airfield: a runway with its markings beside the pad, a
    hangar and a control tower (solid), earth banks behind the targets, a windsock, and
    low hills round the edge of the ground, where the field ends."""
    rng = random.Random("training range")
    # the runway runs north beside the pad, in view from it; the hangar and the tower
    # stand to the west, out of the turrets' lines to the pad
    out = [G.obj("Runway", pos=(46, 0.02, 40), rot=(0, 90, 0), children=[
        G.part("Strip", "box", "#4a4d52", (0, 0, 0), (200, 0.04, 16), castShadows=False),
        G.part("EdgeN", "box", "#f4f4f4", (0, 0.03, 7.4), (200, 0.02, 0.4), castShadows=False),
        G.part("EdgeS", "box", "#f4f4f4", (0, 0.03, -7.4), (200, 0.02, 0.4), castShadows=False)]
        + [G.part("Dash%d" % (i + 1), "box", "#f4f4f4", (-90 + i * 12, 0.03, 0), (6, 0.02, 0.5), castShadows=False)
           for i in range(16)]
        + [G.part("Bar%d" % (i + 1), "box", "#f4f4f4", (-96, 0.03, -5.6 + i * 1.6), (5, 0.02, 0.8), castShadows=False)
           for i in range(8)])]
    hangar = G.obj("Hangar", layer=W.GROUND, pos=(-48, 0, 44), rot=(0, 90, 0), behaviours=[G.box_collider((26, 9, 16), (0, 4.5, 0))],
                   children=[G.part("Walls", "box", "#9aa3ad", (0, 2.5, 0), (26, 5, 16)),
                             G.part("Vault", "cylinder", "#7f8c8d", (0, 5, 0), (8, 26, 16), rot=(0, 0, 90)),
                             G.part("Door", "box", "#3d4349", (0, 2.4, 8.02), (18, 4.6, 0.08)),
                             G.part("Stripe", "box", "#f5c400", (0, 5.2, 8.05), (18, 0.5, 0.06))])
    tower = G.obj("ControlTower", layer=W.GROUND, pos=(-34, 0, 100), behaviours=[G.box_collider((5, 16, 5), (0, 8, 0))],
                  children=[G.part("Shaft", "box", "#dfe4ea", (0, 6.5, 0), (3.6, 13, 3.6)),
                            G.part("Cab", "box", "#5d8aa8", (0, 14, 0), (5.2, 2.6, 5.2)),
                            G.part("Roof", "box", "#2d3436", (0, 15.5, 0), (5.8, 0.4, 5.8)),
                            G.part("Beacon", "sphere", "#ff3b30", (0, 16.1, 0), (0.6, 0.6, 0.6), emission=True,
                                   emissionColor="#ff3b30", castShadows=False)])
    out += [hangar, tower]
    out.append(G.obj("Windsock", pos=(-12, 0, -14), children=[
        G.part("Pole", "cylinder", "#dfe6e9", (0, 3, 0), (0.2, 6, 0.2)),
        G.part("Sock1", "cylinder", "#ff7a1a", (0.7, 5.7, 0), (0.7, 1.4, 0.7), rot=(0, 0, 80)),
        G.part("Sock2", "cylinder", "#f4f4f4", (2.0, 5.5, 0), (0.55, 1.2, 0.55), rot=(0, 0, 80))]))
    for i, (x, z) in enumerate(TARGETS):
        # an earth bank behind each target, away from the pad
        d = math.hypot(x, z)
        bx, bz = x + x / d * 6, z + z / d * 6
        out.append(G.part("Bank%d" % (i + 1), "sphere", "#8a6f4d", (bx, 0, bz), (12, 5, 4),
                          rot=(0, math.degrees(math.atan2(x, z)), 0)))
    hills = []
    for i in range(28):
        a = 2 * math.pi * i / 28 + rng.uniform(-0.05, 0.05)
        r = rng.uniform(540, 590)
        w, h = rng.uniform(120, 200), rng.uniform(30, 70)
        hills.append(G.part("Hill%d" % (i + 1), "sphere", rng.choice(["#5f9650", "#6aa35a", "#578a48"]),
                            (math.sin(a) * r, -h * 0.15, math.cos(a) * r), (w, h, w * 0.7),
                            rot=(0, math.degrees(a) + 90, 0), castShadows=False))
    out.append(G.obj("Hills", children=hills))
    # copses and bare earth on the field, so the ground reads as ground from the air
    copses = []
    for i in range(14):
        a, r = rng.uniform(0, math.tau), rng.uniform(170, 420)
        cx, cz = math.sin(a) * r, math.cos(a) * r
        kids = []
        for k in range(rng.randint(4, 8)):
            s = rng.uniform(0.9, 1.5)
            kx, kz = rng.uniform(-14, 14), rng.uniform(-14, 14)
            kids += [G.part("Trunk%d" % k, "cylinder", "#6b4a2b", (kx, 1.2 * s, kz), (0.5 * s, 2.4 * s, 0.5 * s)),
                     G.part("Crown%d" % k, "cone", rng.choice(["#2f7d32", "#3b8f3e", "#28652a"]), (kx, 4.2 * s, kz),
                            (3.2 * s, 4.8 * s, 3.2 * s))]
        copses.append(G.obj("Copse%d" % (i + 1), pos=(cx, 0, cz), children=kids))
    for i in range(10):
        a, r = rng.uniform(0, math.tau), rng.uniform(90, 380)
        copses.append(G.part("Earth%d" % (i + 1), "cylinder", rng.choice(["#8f7a52", "#7d9a4a", "#a08c5a"]),
                             (math.sin(a) * r, 0.03, math.cos(a) * r), (rng.uniform(30, 70), 0.04, rng.uniform(20, 50)),
                             castShadows=False))
    out.append(G.obj("Field", children=copses))
    return out


def target(name, x, z):
    return G.obj(name, tag="Enemy", layer=W.ENEMY, pos=(x, 0, z), behaviours=[
        G.box_collider((3, 5, 3), (0, 2.5, 0)), G.beh("DamageManager", HP=40, Effect="TurretExplosion"),
        G.beh("RadarItem", TargetType="Simple")], children=[
        G.part("Post", "box", "#8d6e4c", (0, 1.5, 0), (0.5, 3, 0.5)),
        G.part("Board", "cylinder", "#f4f4f4", (0, 3.4, 0), (3, 0.3, 3), rot=(90, 0, 0)),
        G.part("Ring", "cylinder", "#e74c3c", (0, 3.4, 0.05), (2, 0.3, 2), rot=(90, 0, 0)),
        G.part("Bull", "cylinder", "#f4f4f4", (0, 3.4, 0.1), (0.9, 0.3, 0.9), rot=(90, 0, 0))])


def hud():
    h = "UICamera"
    health = G.obj("Health", behaviours=[G.beh("UiAnchor", anchor="TopLeft")], children=[
        G.sprite("HealthIcon", "heart", (0.26, 0.26), (0.25, -0.22), color="#ff5c5c"),
        G.obj("HpBack", pos=(0.45, -0.22, 0), behaviours=[G.beh("Sprite", sprite="bar_bg", size=[1.6, 0.2],
                                                               pivot=[0, 0.5], color="#1b1b1b")]),
        G.obj("HpBar", pos=(0.47, -0.22, 0), behaviours=[G.beh("UiImage", sprite="bar", size=[1.56, 0.14],
                                                              pivot=[0, 0.5], color="#4cd964")]),
        G.text("HpValue", "100", 0.12, (1.25, -0.22), bold=True)])
    combat = W.combat_hud(K, h, hp_readout=False)
    ui = next(b for b in combat["behaviours"] if b["class"] == "UIGameController")["fields"]
    # The kit's telemetry texts are an engineer's readout; the range shows the player
    # health, weapon and radar only, so those views stay unset.
    ui.update(HpValueText=h + "/Health/HpValue", HpIcon=h + "/Health/HpBar")
    mobile = G.obj("MobileControls", active=False, children=[
        G.obj("Stick", pos=(1.05, 1.05, 0), behaviours=[G.beh("UiAnchor", anchor="BottomLeft"),
                                                       G.beh("VirtualStick", size=1.3, knobSize=0.55)]),
        G.obj("TurnPad", pos=(-1.3, 0.32, 0), behaviours=[G.beh("UiAnchor", anchor="BottomRight"), G.beh(
            "VirtualAxisPad", axis="TurnForce", orientation="Horizontal", size=[1.25, 0.5], invert=True,
            label="TURN", labelSize=0.12, minusSprite="rotate_right", plusSprite="rotate_left")]),
        G.obj("ShiftPad", pos=(-1.0, 1.05, 0), behaviours=[G.beh("UiAnchor", anchor="BottomRight"), G.beh(
            "VirtualAxisPad", axis="Shift", orientation="Vertical", size=[0.5, 1.35], label="LIFT", labelSize=0.12)]),
        G.obj("EnergyPad", pos=(-1.6, 1.05, 0), behaviours=[G.beh("UiAnchor", anchor="BottomRight"), G.beh(
            "VirtualAxisPad", axis="Energy", orientation="Vertical", size=[0.5, 1.35], label="ENGINE",
            labelSize=0.12)])] + W.touch_buttons(K, h + "/CombatHUD"))
    keys = G.obj("KeyboardHelp", pos=(0.12, 0.12, 0), behaviours=[G.beh("UiAnchor", anchor="BottomLeft"), G.beh(
        "TextMesh", text="", fontSize=0.1, alignment="LowerLeft", color=[1, 1, 1, 0.85],
        shadow=True, shadowOffset=[0.008, -0.008]), G.beh("ControlsText", format=W.FLIGHT_HELP + "\n" + W.KEYS_HELP)])
    title = G.obj("Title", pos=(0, 0.62, 0), behaviours=[G.beh("UiAnchor", anchor="Bottom")], children=[
        G.text("Label", "TRAINING RANGE", 0.16, bold=True, color="#ffd21f")])
    menu = G.obj("MenuButton", pos=(-0.4, -0.4, 0), behaviours=[
        G.beh("UiAnchor", anchor="TopRight"),
        G.beh("Sprite", sprite="button_round", size=[0.46, 0.46], color="#2e86de"),
        G.beh("Button", target=h + "/MenuButton", operation="Open", size=[0.46, 0.46]),
        G.beh("SceneButton", scene="menu")], children=[G.sprite("Icon", "home", (0.28, 0.28))])
    return G.obj(h, behaviours=[G.beh("HudCanvas", pixelsPerUnit=G.PPU, sortingOrder=0)],
                 children=[health, combat, mobile, keys, title, menu])


def scene():
    objects = [
        G.obj("Sun", rot=(50, -35, 0), behaviours=[G.beh("Light", type="Directional", color=[1, 0.96, 0.88],
                                                         intensity=0.9)]),
        ground(),
        G.pad("SpawnPad", PAD[0], 0.0, PAD[2]),
        G.obj("SpawnPoint", pos=(PAD[0], PAD[1] + 0.3, PAD[2])),
    ] + airfield()
    objects += [target("Target%d" % (i + 1), x, z) for i, (x, z) in enumerate(TARGETS)]
    for i, (x, z) in enumerate(TURRETS):
        yaw = math.degrees(math.atan2(-x, -z))
        objects.append(W.turret(K, "Turret%d" % (i + 1), "Turret%d" % (i + 1), x, 0, z, yaw))
    objects.append(G.obj("CameraRig", behaviours=[
        G.beh("FollowTargetCamera", PositionFolowForce=5, RotationFolowForce=3)], children=[
        G.obj("MainCamera", tag="MainCamera", pos=(0, 7, -17), rot=(30, 0, 0), behaviours=[
            G.beh("Camera", fieldOfView=60, near=0.3, far=1600, clearFlags="Skybox"), G.beh("AudioListener")])]))
    objects.append(G.obj("Input", behaviours=[
        G.beh("HelicopterInputModel"), G.beh("InputController", InputModel="Input", isMobile=False),
        G.beh("InputModeView", InputController="Input", mobileControls="UICamera/MobileControls",
              keyboardHelp="UICamera/KeyboardHelp", switchKey="ControlsMode")]))
    objects.append(hud())
    objects.append(G.obj("Spawner", behaviours=[G.beh("GameController", PlayerTemplate="TrainingCraft",
                                                      PlayerInstancePosition="SpawnPoint")]))
    objects.append(G.obj("Keys", behaviours=[G.beh("HudKeys", keys=["Cancel"], buttons=["UICamera/MenuButton"])]))
    return {
        "settings": {
            "physics": {"gravity": [0, -9.81, 0],
                        "ignoreLayers": [[W.PLAYER, W.PICKUP], [W.TRIGGER, W.GROUND]] + W.IGNORED_LAYERS},
            "render": {"sky": "#6aa7e8", "horizon": "#d4e6f5", "fog": {"color": "#c9dcec", "start": 250, "end": 1400},
                       "ambient": "#74849c"},
        },
        "objects": objects,
    }


def main():
    G.write_json(os.path.join(G.ASSETS, "templates", "TrainingCraft.json"), craft_template(), TOOL)
    G.write_json(os.path.join(G.ASSETS, "scenes", "training.json"), scene(), TOOL)
    print("training.json written")


if __name__ == "__main__":
    sys.exit(main())
