#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the play scene and its world.

Writes assets/terrain/world.r16 (the island heightfield), assets/scenes/playscreen.json
(world, helicopter, the ten level object sets, the HUD and its screens) and the pick-up
templates assets/templates/{Men,Cow,Sheep}.json. The levels' starts, quotas, landing spots,
object sets and fixed pick-ups come from tools/levels.json. Run from anywhere:

    python3 tools/gen_world.py

The output is committed; run it again after changing the world or the layout.
"""
import json
import math
import os
import random
import sys

import gen_world_terrain as T
import level_data
import world_combat
import world_levels_a
import world_levels_b
import world_roads
import world_marsh
import world_rocks
import gen_world_effects as effects
import gen_world_facade as facade
import gen_world_figures as figures
import gen_world_vegetation as vegetation
import gen_world_hud_tells as hud_tells
import gen_world_water as water
import scene_objects
from ui_focus import add_scope
# The world's pieces, shared with the level set modules and the training range.
from world_parts import (GROUND, PICKUP, PLAYER, TRIGGER, WATER_LAYER, Plan, Site, beacon, beh,  # noqa: F401
                         box_collider, ground_y, map_icon, mesh, obj, part, pickup_root, r3, water_plane)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

rng = random.Random(7)



# ---------------------------------------------------------------------------------------
# pick-up templates

SHIRTS = ["#e8453c", "#2f7de1", "#f2b233", "#3fae5a", "#9b59b6", "#ff7f27"]


def person(name, x, shirt, pants, skin="#f1c27d", pose_speed=1.0):
    # waits hailing the craft with one arm and waves both in the beam (bare forearms
    # read apart from the shirt from the air); the two of a group wave out of step
    return figures.figure(name, shirt, pants, skin=skin, pos=(x, 0, 0), pose="wave", pose_speed=pose_speed)


def men_template():
    return pickup_root("Men", "Men", (2.2, 2.0, 1.0), (0, 1.0, 0), [
        person("Man1", -0.55, "#e8453c", "#2c3e66"),
        person("Man2", 0.55, "#2f7de1", "#4a3b2a", skin="#c68642", pose_speed=1.17),
        map_icon("person", "#ffd21f"),
        beacon("#ffd21f"),
    ])


def cow_template():
    return pickup_root("Cow", "Animal", (1.2, 1.8, 2.4), (0, 0.9, 0), figures.cow_parts() + [
        map_icon("animal", "#7cf06a"),
        beacon("#7cf06a"),
    ])


def sheep_template():
    return pickup_root("Sheep", "Animal", (1.0, 1.3, 1.6), (0, 0.65, 0), figures.sheep_parts() + [
        map_icon("animal", "#7cf06a"),
        beacon("#7cf06a"),
    ])


# ---------------------------------------------------------------------------------------
# the world

def is_dry(hf, x, z, margin=0.8):
    if ground_y(hf, x, z) < T.SEA_LEVEL + margin:
        return False
    d, level = T.river_info(x, z)
    if d < T.RIVER_BANK + 2:
        return False
    mx, mz, hx, hz = T.MARSH
    if abs(x - mx) < hx * 1.2 and abs(z - mz) < hz * 1.2 and ground_y(hf, x, z) < T.SEA_LEVEL + 0.35:
        return False
    return True


def river_segments():
    out = []
    pts = T.RIVER
    for i in range(len(pts) - 1):
        (ax, az, al), (bx, bz, bl) = pts[i], pts[i + 1]
        run = math.hypot(bx - ax, bz - az)
        length = run + 6
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        level = (al + bl) / 2 - 0.6
        # Each stretch slopes with the river, so neighbours meet at the same height and the
        # river runs into the sea as one surface, without steps.
        pitch = math.degrees(math.atan2(al - bl, run))
        out.append(water_plane("River%d" % (i + 1), ((ax + bx) / 2, (az + bz) / 2),
                               (T.RIVER_HALF_WIDTH * 2.2, length), level, yaw, pitch))
    return out


def pad(name, x, top, z, radius=T.PAD_RADIUS, ring="#f4f4f4", face="#39414d"):
    # Its position is the top of the pad, where the craft's skids rest.
    return obj(name, layer=GROUND, pos=(x, top, z),
               behaviours=[box_collider((radius * 1.6, T.PAD_HEIGHT, radius * 1.6), (0, -T.PAD_HEIGHT / 2, 0))],
               children=[
                   part("Disc", "cylinder", face, (0, -T.PAD_HEIGHT / 2, 0), (radius * 2, T.PAD_HEIGHT, radius * 2)),
                   part("Ring", "torus", ring, (0, 0.01, 0), (radius * 1.7, 0.05, radius * 1.7)),
                   part("H1", "box", ring, (-1.1, 0.02, 0), (0.5, 0.03, 3.2)),
                   part("H2", "box", ring, (1.1, 0.02, 0), (0.5, 0.03, 3.2)),
                   part("H3", "box", ring, (0, 0.02, 0), (2.2, 0.03, 0.5)),
               ])


def landing_spot(name, x, z, hf):
    top = T.spot_ground(x, z) + T.PAD_HEIGHT - 0.05
    p = pad(name, x, top, z, radius=T.SPOT_RADIUS, ring="#ffcf33", face="#c0392b")
    p["children"].append(beacon("#ffcf33", height=14))
    p["children"].append(map_icon("pad", "#ffcf33"))
    return p


def tree(x, y, z, s):
    return obj("Tree", pos=(x, y, z), scale=(s, s, s), children=[
        part("Trunk", "cylinder", "#6b4a2b", (0, 1.2, 0), (0.5, 2.4, 0.5)),
        part("Crown", "cone", rng.choice(["#2f7d32", "#3b8f3e", "#28652a"]), (0, 4.2, 0), (3.2, 4.8, 3.2)),
    ])


def building(name, x, y, z, w, h, d, color, yaw=0.0, roof="#8a4b3a"):
    return obj(name, layer=GROUND, pos=(x, y, z), rot=(0, yaw, 0),
               behaviours=[box_collider((w, h, d), (0, h / 2, 0))], children=building_parts(name, w, h, d, color, roof))


def building_parts(name, w, h, d, color, roof):
    # houses have gable roofs; people stand on the flat roofs of the others
    windows = lambda walls: facade.windows(part, w, walls, d)  # noqa: E731
    if name == "House":
        return figures.house_parts(w, h, d, color, roof, lambda walls: figures.house_windows(w, walls, d))
    return figures.flat_roof_parts(w, h, d, color, roof, windows, entrance=name != "FloodHouse")


def barn(x, y, z, yaw):
    return obj("Barn", layer=GROUND, pos=(x, y, z), rot=(0, yaw, 0),
               behaviours=[box_collider((10, 8, 14), (0, 4, 0))], children=[
                   part("Walls", "box", "#b03a2e", (0, 3, 0), (10, 6, 14)),
                   # the slabs clear the walls' top edges; the gable closes the roof's ends
                   part("Gable", "wedge", "#b03a2e", (0, 7.6, 0), (10, 3.5, 14)),
                   part("RoofL", "box", "#5d4037", (-2.6, 7.95, 0), (6.0, 0.4, 14.6), rot=(0, 0, 35)),
                   part("RoofR", "box", "#5d4037", (2.6, 7.95, 0), (6.0, 0.4, 14.6), rot=(0, 0, -35)),
                   part("Door", "box", "#f4f1ea", (0, 2, 7.02), (4, 4, 0.1)),
               ])


def silo(x, y, z):
    return obj("Silo", layer=GROUND, pos=(x, y, z), behaviours=[box_collider((4, 12, 4), (0, 6, 0))], children=[
        part("Tank", "cylinder", "#b8c2cc", (0, 6, 0), (4, 12, 4)),
        part("Cap", "sphere", "#8e99a4", (0, 12, 0), (4, 2.4, 4)),
    ])


# The craft cannot climb much above y 35, and the beam reaches about 25 below it.
MAX_PICKUP_GROUND = 27.0


def scatter(hf, cx, cz, radius, count, min_gap, avoid, dry=True):
    pts = []
    tries = 0
    while len(pts) < count and tries < count * 200:
        tries += 1
        a = rng.uniform(0, math.tau)
        r = radius * math.sqrt(rng.uniform(0.05, 1))
        x, z = cx + math.cos(a) * r, cz + math.sin(a) * r
        if dry and not is_dry(hf, x, z):
            continue
        if ground_y(hf, x, z) > MAX_PICKUP_GROUND:
            continue
        if any(math.hypot(x - px, z - pz) < min_gap for px, pz in pts + avoid):
            continue
        pts.append((x, z))
    return pts


# Above this the hilltops are bare and wind-swept (the heath over the coastal cliffs among
# them): no trees.
TREE_LINE = 26.5


def scenery(hf):
    out = []
    avoid = [(s[0], s[2]) for s in T.STARTS] + [p for v in T.LANDING_SPOTS.values() for p in v]
    # farm of the central valley
    out.append(barn(548, ground_y(hf, 548, 214) - 0.3, 214, 20))
    out.append(silo(562, ground_y(hf, 562, 232) - 0.3, 232))
    for i in range(14):
        x, z = 520 + i * 8, 250
        out.append(part("Fence", "box", "#8d6e4c", (x, ground_y(hf, x, z) + 0.5, z), (8, 0.15, 0.15)))
    # fields: flat colour strips on the valley floor
    for i, (fx, fz, col) in enumerate([(610, 115, "#c9b458"), (640, 190, "#8fbf4a"), (520, 180, "#b5c95e")]):
        out.append(part("Field%d" % (i + 1), "box", col, (fx, ground_y(hf, fx, fz) + 0.05, fz), (40, 0.1, 30), castShadows=False))
    # north-east town and its police station
    town = []
    for i in range(22):
        gx, gz = 790 + (i % 6) * 26, 450 + (i // 6) * 30
        if math.hypot(gx - T.STARTS[5][0], gz - T.STARTS[5][2]) < 22:  # level 6's start pad
            continue
        h = rng.uniform(6, 14)
        town.append(building("House", gx, ground_y(hf, gx, gz) - 0.3, gz, rng.uniform(9, 14), h, rng.uniform(9, 14),
                             rng.choice(["#d9cbb0", "#c8d6e5", "#e6b89c", "#b8d8be"])))
    town.append(building("PoliceStation", 880, ground_y(hf, 880, 520) - 0.3, 520, 18, 8, 12, "#3d5a99", roof="#20304f"))
    out += town
    # south harbour city: blocks, a quay and the docks
    for i in range(24):
        gx, gz = 500 + (i % 6) * 30, -330 + (i // 6) * -14
        if math.hypot(gx - T.STARTS[4][0], gz - T.STARTS[4][2]) < 20:  # level 5's start pad
            continue
        h = rng.uniform(8, 18)  # below the craft's hover height
        out.append(building("Block", gx, ground_y(hf, gx, gz) - 0.5, gz, 16, h, 11,
                            rng.choice(["#a4b0be", "#dfe4ea", "#747d8c", "#ced6e0"]), roof="#57606f"))
    for i in range(5):
        x = 480 + i * 45
        out.append(obj("Dock", layer=GROUND, pos=(x, -0.2, -445), behaviours=[box_collider((10, 1, 40), (0, -0.5, 0))],
                       children=[part("Deck", "box", "#8d6e4c", (0, -0.5, 0), (10, 1, 40))]))
    # flooded river houses near the west coast
    for i, (hx, hz) in enumerate([(60, -8), (95, 8), (35, -25), (130, 22)]):
        out.append(building("FloodHouse", hx, -5.5, hz, 8, 6.5, 8, "#e3d5b8"))
    # walled base on the east plateau
    bx, bz = 1009, 104
    for i, (dx, dz, w, d) in enumerate([(0, 45, 90, 2), (0, -45, 90, 2), (45, 0, 2, 90), (-45, 12, 2, 66)]):
        x, z = bx + dx, bz + dz
        out.append(obj("BaseWall", layer=GROUND, pos=(x, ground_y(hf, x, z) - 0.5, z),
                       behaviours=[box_collider((w, 6, d), (0, 3, 0))],
                       children=[part("Wall", "box", "#6d6d5e", (0, 3, 0), (w, 6, d))]))
    out += world_combat.base_buildings(world_combat.Kit(sys.modules[__name__]), hf)
    # trees on dry land, off the roads (one that would stand on a road is still drawn
    # from the random stream and dropped, so the rest of the world is laid as it was)
    roads = world_roads.centre_points()
    for x, z in scatter(hf, 500, 150, 650, 220, 9, [(a, b) for a, b in avoid], dry=True):
        if any(math.hypot(x - a, z - b) < 30 for a, b in avoid):
            continue
        y = ground_y(hf, x, z)
        if y > TREE_LINE:
            continue
        t = tree(x, y - 0.2, z, rng.uniform(0.8, 1.5))
        if all(abs(x - a) > 7 or abs(z - b) > 7 for a, b in roads):
            out.append(t)
    return out


# ---------------------------------------------------------------------------------------
# the ten level object sets

# The kinds of the pick-ups scattered around a start, in turn.
KINDS = ["Men", "Cow", "Men", "Sheep"]


def clear_path(hf, a, b, ceiling=25.0):
    """The craft flies below y 35 or so: no ridge between a and b may rise near that."""
    n = int(math.hypot(b[0] - a[0], b[1] - a[1]) / 4) + 1
    return all(ground_y(hf, a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) < ceiling
               for i in range(n + 1))


def footprint_check(scenery_objects):
    """A test whether (x, z) stands on or too close to a building, wall or dock."""
    boxes = []
    for o in scenery_objects:
        cols = [b for b in o.get("behaviours", []) if b["class"] == "BoxCollider"]
        if not cols or "position" not in o:
            continue
        size = cols[0]["fields"]["size"]
        boxes.append((o["position"][0], o["position"][2], math.radians(o.get("rotation", [0, 0, 0])[1]), size))

    def blocked(x, z, margin=2.5):
        for bx, bz, yaw, size in boxes:
            dx, dz = x - bx, z - bz
            lx = dx * math.cos(yaw) - dz * math.sin(yaw)
            lz = dx * math.sin(yaw) + dz * math.cos(yaw)
            if abs(lx) < size[0] / 2 + margin and abs(lz) < size[2] / 2 + margin:
                return True
        return False
    return blocked


# The modules that build level object sets besides this one, by the name tools/levels.json
# gives them; each lists the levels it has a set for in LEVELS.
SET_MODULES = {"world_levels_a": world_levels_a, "world_levels_b": world_levels_b, "world_combat": world_combat}


def level_sets(site):
    hf = site.hf
    sets = []
    # tools/levels.json names the module that builds each level's objects; each plans its
    # levels the same way (world_parts.Plan), the scattered ones are planned here.
    for lv in range(1, level_data.COUNT + 1):
        built_by = level_data.object_set(lv)
        if built_by in SET_MODULES:
            level_data.require_builder(lv, built_by, SET_MODULES[built_by].LEVELS)
            plan = SET_MODULES[built_by].plan(lv, site)
        else:
            plan = Plan()
        children = []
        placed = place_pickups(lv, site, plan) if plan.scatter else []
        for i, (kind, x, y, z) in enumerate(placed):
            children.append(obj("%s%d" % (kind if kind == "Men" else "Animal", i + 1), template=kind,
                                pos=(x, y, z), rot=(0, rng.uniform(0, 360), 0)))
        children += plan.build(placed)
        for j, (x, z) in enumerate(T.LANDING_SPOTS.get(lv, [])):
            children.append(landing_spot("LandingSpot%d" % (j + 1), x, z, hf))
        phase = []
        if lv in T.LANDING_SPOTS:
            phase = [beh("LandingPhase", landing="Landing",
                         spots=["Level%d/LandingSpot%d" % (lv, j + 1) for j in range(len(T.LANDING_SPOTS[lv]))])]
        sets.append(obj("Level%d" % lv, behaviours=phase, children=children))
    return sets


def place_pickups(lv, site, plan):
    """The level's fixed pick-ups and the rest of its quota scattered around the start,
    as (kind, x, y, z)."""
    hf, blocked = site.hf, site.blocked
    sx, sy, sz = T.STARTS[lv - 1]
    quota = level_data.level(lv)["quota"]
    fixed = plan.fixed or level_data.placed_pickups(lv, lambda x, z: ground_y(hf, x, z))
    quota -= len(fixed)
    avoid = [(sx, sz)] + T.LANDING_SPOTS.get(lv, [])
    pts = scatter(hf, sx, sz, 120, quota * 2, 18, [(sx, sz)] + [(a, b) for a, b in avoid[1:]])
    ok = lambda p: (math.hypot(p[0] - sx, p[1] - sz) > 25 and not blocked(*p)
                    and clear_path(hf, (sx, sz), p) and plan.allows(*p))
    pts = [p for p in pts if ok(p)][:quota]
    while len(pts) < quota and quota > 0:
        more = scatter(hf, sx, sz, 200, quota - len(pts), 18, pts + avoid)
        pts += [p for p in more if ok(p)]
    # neighbours in turn around the start, so a flight from one to the next is short
    pts.sort(key=lambda p: math.atan2(p[1] - sz, p[0] - sx))
    spots = [(KINDS[i % len(KINDS)], x, z) for i, (x, z) in enumerate(pts)]
    return [(kind, x, y, z) for kind, x, y, z in fixed] + [(kind, x, ground_y(hf, x, z), z) for kind, x, z in spots]


# ---------------------------------------------------------------------------------------
# the HUD (HUD units: 200 reference pixels; the screen is 6.4 x 3.6 units at 16:9)

PPU = 200.0
HIDDEN = 15
# Sliced sprites keep the atlas corners at their reference size, as the front end does:
# rounded panels, buttons and bars.
BORDER = 1.0


def controls_text(o, fmt):
    """The text object `o` with its words made from the live bindings (ControlsText)."""
    o["behaviours"].append(beh("ControlsText", format=fmt))
    return o


def text(name, s, size, pos=(0, 0), color="#ffffff", bold=False, align=None, max_width=0, active=None):
    f = {"text": s, "fontSize": size, "color": color, "bold": bold, "shadow": True,
         "shadowOffset": [0.012, -0.012], "outlineWidth": 0.01}
    if align:
        f["alignment"] = align
    if max_width:
        f["maxWidth"] = max_width
    return obj(name, pos=(pos[0], pos[1], 0), active=active, behaviours=[beh("TextMesh", **f)])


def sprite(name, spr, size, pos=(0, 0), color="#ffffff", active=None, sliced=False, children=None):
    cls = "SlicedSprite" if sliced else "Sprite"
    f = {"sprite": spr, "size": list(size), "color": color}
    if sliced:
        f["borderScale"] = BORDER
    return obj(name, pos=(pos[0], pos[1], 0), active=active, behaviours=[beh(cls, **f)], children=children)


def button(name, label, target, op, pos, size=(1.3, 0.36), face="#2e86de", icon=None, arg=None, label_size=0.15):
    f = {"target": target, "operation": op, "size": list(size)}
    if arg is not None:
        f["hasArg"] = True
        f["intArg"] = arg
    kids = []
    if icon:
        kids.append(sprite("Icon", icon, (size[1] * 0.6, size[1] * 0.6), (-size[0] / 2 + size[1] * 0.5, 0)))
    if label:
        kids.append(text("Label", label, label_size, (0.08 if icon else 0, 0), bold=True))
    return obj(name, pos=(pos[0], pos[1], 0), behaviours=[
        beh("SlicedSprite", sprite="button", size=list(size), color=face, borderScale=BORDER),
        beh("Button", **f)], children=kids)


def round_button(name, spr, target, op, pos, size=0.5, face="#2e86de", icon_scale=0.62):
    return obj(name, pos=(pos[0], pos[1], 0), behaviours=[
        beh("Sprite", sprite="button_round", size=[size, size], color=face),
        beh("Button", target=target, operation=op, size=[size, size])],
        children=[sprite("Icon", spr, (size * icon_scale, size * icon_scale))])


def panel(name, size, title, children, pos=(0, HIDDEN), active=False, title_color="#ffffff", dim=True):
    kids = []
    if dim:
        # 12 tall: the rate prompt waits hidden at y 10, and its dimming must stay off screen
        kids.append(sprite("Dim", "white", (40, 12), color=[0, 0, 0, 0.45]))
        kids[-1]["behaviours"].append(beh("TapBlocker"))  # a dimmed screen is modal
    kids.append(obj("Panel", behaviours=[beh("SlicedSprite", sprite="panel", size=list(size), color="#1f2d3d",
                                             borderScale=BORDER), beh("TapBlocker")]))
    kids.append(text("Title", title, 0.24, (0, size[1] / 2 - 0.3), color=title_color, bold=True))
    kids += children
    return obj(name, pos=(pos[0], pos[1], 0), active=active, children=kids)


# Each level's story on its task screen.
TASKS = level_data.TASKS
TASK_COLUMN = 0.75  # the middle of the task screen's column of words, right of the map


def hud():
    C = "UICamera"
    P = "play"
    # task screen: the ten task texts, only the level's own is shown
    # in the right-hand column; the level's map on the left
    task_texts = [text("Task%d" % (i + 1), TASKS[i], 0.15, (TASK_COLUMN, 0.2), max_width=3.3, active=False)
                  for i in range(10)]
    task_map = sprite("Map", "panel_dark", (1.75, 1.75), (-2.0, -0.05), sliced=True, color=[0.05, 0.08, 0.12, 1])
    task_map["behaviours"].append(beh("TaskMap", frame=C + "/level_task_screen/Map", target="Helicopter",
                                      screen=C + "/level_task_screen"))
    task = panel("level_task_screen", (6.0, 2.9), "MISSION", task_texts + [task_map,
        button("StartButton", "START", P, "start_level", (TASK_COLUMN, -1.0), size=(1.6, 0.42), face="#27ae60",
               icon="play"),
    ], active=True)

    def end_buttons(y, replay=True, next_=False, menu_op="goto_menu", more=()):
        """The row of buttons along a screen's foot; `more` are extra buttons (with their own
        behaviours) placed at the row's end."""
        row = []
        items = []
        if replay:
            items.append(("Replay", "REPLAY", "replay_game", "replay", "#f39c12"))
        if next_:
            items.append(("Next", "NEXT", "next_level", "next", "#27ae60"))
        items.append(("Menu", "MENU", menu_op, "home", "#2e86de"))
        n = len(items) + len(more)
        for i, (nm, lb, op, ic, col) in enumerate(items):
            x = (i - (n - 1) / 2) * 1.45
            row.append(button(nm, lb, P, op, (x, y), size=(1.3, 0.4), face=col, icon=ic))
        for i, extra in enumerate(more):
            x = (len(items) + i - (n - 1) / 2) * 1.45
            row.append(dict(extra, position=[round(x, 3), y, 0]))
        return row

    # empty slots, and the stars the time left earns (GiveStars lights one to three)
    slots = obj("StarSlots", pos=(0, 0.35, 0), children=[
        sprite("Slot%d" % (i + 1), "star_empty", (0.5, 0.5), ((i - 1) * 0.62, 0.05 if i == 1 else 0),
               color=[1, 1, 1, 0.5]) for i in range(3)])
    stars = obj("Stars", pos=(0, 0.35, 0), behaviours=[beh("GiveStars")], children=[
        sprite("Star%d" % (i + 1), "star", (0.5, 0.5), ((i - 1) * 0.62, 0.05 if i == 1 else 0), color="#ffd21f",
               active=False) for i in range(3)])
    # the run just flown against the level's best one, and its replay from the start
    def run_rows():
        # under the line of figures (Result, at -0.38), over the buttons
        return [text("BestGain", "", 0.12, (0, -0.57), color="#9be7ff"),
                button("Watch", "WATCH REPLAY", P, "watch_replay", (0, -1.28), size=(2.0, 0.34), face="#8e44ad",
                       icon="play", label_size=0.12)]
    complete = panel("level_complete_screen", (4.6, 3.0), "LEVEL COMPLETE", [
        slots, stars, text("Sub", "Everyone is safe.", 0.15, (0, -0.16))] + end_buttons(-0.91, next_=True)
        + run_rows(), title_color="#ffd21f")
    game_complete = panel("game_complete_screen", (4.6, 3.0), "ALL TEN LEVELS COMPLETE", [
        json.loads(json.dumps(slots)), json.loads(json.dumps(stars)), text("Sub", "You are the island's hero.", 0.15, (0, -0.16))]
        + end_buttons(-0.91, replay=True, menu_op="game_finished") + run_rows(), title_color="#ffd21f")
    over_time = panel("game_over_screen", (4.2, 2.3), "TIME IS UP", [
        sprite("Clock", "clock", (0.55, 0.55), (0, 0.25), color="#ff6b6b"),
        text("Sub", "The countdown ran out.", 0.15, (0, -0.2))] + end_buttons(-0.7), title_color="#ff6b6b")
    over = panel("game_over_screen_1", (4.2, 2.3), "MISSION FAILED", [
        sprite("Heart", "heart", (0.5, 0.5), (0, 0.25), color="#ff6b6b"),
        text("Sub", "The helicopter is lost.", 0.15, (0, -0.2))] + end_buttons(-0.7), title_color="#ff6b6b")
    settings = button("Settings", "SETTINGS", C + "/pause_screen/Settings", "Open", (1.0, 0.2), size=(1.2, 0.45),
                      face="#2e86de", label_size=0.13)
    settings["behaviours"].append(beh("OpenSettings"))
    credits = button("Credits", "CREDITS", C + "/pause_screen/Credits", "Open", (0, 0), size=(1.3, 0.4),
                     face="#7f8c8d")
    credits["behaviours"].append(beh("OpenCredits"))
    pause = panel("pause_screen", (4.6, 2.4), "PAUSED", [
        button("Resume", "RESUME", P, "resume_game", (-0.55, 0.2), size=(1.6, 0.45), face="#27ae60", icon="play"),
        settings,
        # the flight's key help, hidden with the flight HUD, repeated below the panel
        obj("Keys", pos=(0, -1.32, 0), behaviours=[
            beh("TextMesh", text="", fontSize=0.1, alignment="UpperCenter", color=[1, 1, 1, 0.9], shadow=True,
                shadowOffset=[0.008, -0.008]),
            beh("TextEcho", source=C + "/heliUI/KeyboardHelp")]),
    ] + end_buttons(-0.6, more=[credits]))
    loading = obj("Loading", active=False, children=[
        sprite("Back", "white", (40, 24), color=[0.05, 0.07, 0.1, 0.92]),
        text("Label", "LOADING...", 0.24, (0, 0), bold=True)])
    rate = panel("RateUsScreen", (4.0, 2.2), "ENJOYING SKYLIFT?", [
        text("Sub", "Rate the game in the store, it helps a lot!", 0.14, (0, 0.2), max_width=3.4),
        button("Rate", "RATE", P, "RateUs", (-0.8, -0.55), face="#27ae60", icon="star"),
        button("NoThanks", "NO THANKS", P, "NoThanks", (0.8, -0.55), face="#7f8c8d")], pos=(0, 10))
    time_offer = panel("RewardTimePopup", (4.0, 2.2), "NEED MORE TIME?", [
        text("Sub", "Watch a short video for 200 more seconds.", 0.14, (0, 0.2), max_width=3.4),
        button("Yes", "WATCH", C, "ShowMeAd", (-0.8, -0.55), face="#27ae60", icon="play"),
        button("No", "NO", C, "closerewardpopup", (0.8, -0.55), face="#7f8c8d", icon="close")], pos=(0, 0))
    time_none = panel("NoInternetTime", (3.6, 1.4), "NO VIDEO AVAILABLE", [
        text("Sub", "Check your connection and try later.", 0.14, (0, -0.15))], pos=(0, 0))
    health_offer = panel("RewardHealthPopup", (4.0, 2.2), "REPAIR THE HELICOPTER?", [
        text("Sub", "Watch a short video for a full health bar.", 0.14, (0, 0.2), max_width=3.4),
        button("Yes", "WATCH", P, "yesBtnRewarded", (-0.8, -0.55), face="#27ae60", icon="play"),
        button("No", "NO", P, "noBtnRewarded", (0.8, -0.55), face="#7f8c8d", icon="close")], pos=(0, 0))
    health_none = panel("NoInternetHealth", (3.6, 1.4), "NO VIDEO AVAILABLE", [
        text("Sub", "Check your connection and try later.", 0.14, (0, -0.15))], pos=(0, 0), dim=False)
    # Stepped through the first rescue. The beam step sits above the beam button (with the
    # touch pads up, beside them on the left); the hover and delivery steps low in the
    # middle (with the pads up, in the middle of the gap between the stick and the pads,
    # which lies left of the screen's), above the key help: the craft flies in the upper half of the view, and the rescue below it
    # must stay in sight. The countdown holds while it is up.
    tutorial = obj("Tutorial", pos=(0, 1.05, 0), active=False, behaviours=[
        beh("UiAnchor", anchor="Bottom"),
        beh("TutorialSteps", beams=["Helicopter/P", "Helicopter/P2"], text=C + "/Tutorial/Text",
            texts=["Switch the lift beam on: the orange button on the right, or {Lift beam}.",
                   "Now hover low over a beacon and hold still until the rescue is drawn up into the craft.",
                   "Rescued! Fly on to the next beacon; the arrows on the screen's edge point the way."],
            anchors=["BottomRight", "Bottom", "Bottom"], places=[[-1.45, 1.88, 0], [0, 1.05, 0], [0, 1.05, 0]],
            touchControls=C + "/heliUI/MobileControls", touchPlaces=[[-3.2, 1.0, 0], [-0.17, 1.05, 0], [-0.17, 1.05, 0]],
            deliveredFor=4)], children=[
        obj("Panel", behaviours=[beh("SlicedSprite", sprite="panel_dark", size=[2.7, 0.8],
                                     color=[0.1, 0.14, 0.2, 0.85], borderScale=BORDER)]),
        # the words of the step shown (TutorialSteps sets the pattern)
        controls_text(text("Text", "", 0.095, (-0.38, 0.0), max_width=1.8),
                      "Switch the lift beam on: the orange button on the right, or {Lift beam}."),
        button("Close", "GOT IT", P, "setTutorialoff", (0.92, 0), size=(0.7, 0.32), face="#27ae60",
               label_size=0.11),
    ])

    # the flight controls overlay; its on-screen sticks show in the touch mode, the key
    # help in the keyboard mode (Tab switches)
    mobile = obj("MobileControls", active=False, children=[
        obj("Stick", pos=(0.95, 0.85, 0), behaviours=[beh("UiAnchor", anchor="BottomLeft"),
                                                       beh("VirtualStick", size=1.3, knobSize=0.55)]),
        # under the engine and lift pads, clear of the beam button's caption
        obj("TurnPad", pos=(-1.4, 0.34, 0), behaviours=[beh("UiAnchor", anchor="BottomRight"), beh(
            "VirtualAxisPad", axis="TurnForce", orientation="Horizontal", size=[1.15, 0.5], invert=True,
            label="TURN", labelSize=0.12, minusSprite="rotate_right", plusSprite="rotate_left")]),
        obj("ShiftPad", pos=(-1.05, 1.3, 0), behaviours=[beh("UiAnchor", anchor="BottomRight"), beh(
            "VirtualAxisPad", axis="Shift", orientation="Vertical", size=[0.5, 1.15], label="LIFT",
            labelSize=0.12)]),
        obj("EnergyPad", pos=(-1.6, 1.3, 0), behaviours=[beh("UiAnchor", anchor="BottomRight"), beh(
            "VirtualAxisPad", axis="Energy", orientation="Vertical", size=[0.5, 1.15], label="ENGINE",
            labelSize=0.12)]),
    ])
    keys = obj("KeyboardHelp", pos=(0.12, 0.12, 0), behaviours=[beh("UiAnchor", anchor="BottomLeft"), beh(
        "TextMesh", text="", fontSize=0.1, alignment="LowerLeft", color=[1, 1, 1, 0.85], shadow=True,
        shadowOffset=[0.008, -0.008]), beh("ControlsText", format=world_combat.FLIGHT_HELP),
        # a minute to read it, then out of the way; H (or the pause screen) shows it again
        beh("KeyHelpFade", shownFor=60, fadeTime=1.5, againFor=8, key="H")])

    def anchored_round(name, spr, target, op, pos, anchor, size, face):
        b = round_button(name, spr, target, op, pos, size=size, face=face)
        b["behaviours"].insert(0, beh("UiAnchor", anchor=anchor))
        return b
    heli_ui = obj("heliUI", children=[
        mobile, keys,
        anchored_round("LiftMode", "lift", P, "ParticlesOnOff", (-0.45, 0.97), "BottomRight", 0.66, "#f39c12"),
        # in the top-right row with the pause and controls buttons, away from the thumbs
        # (the horn too)
        anchored_round("ExtraTime", "clock", C, "addTimeWithReward", (-1.6, -0.95), "TopRight", 0.42, "#8e44ad"),
        anchored_round("ExtraHealth", "heart", P, "addHealthWithReward", (-2.1, -0.95), "TopRight", 0.42,
                       "#c0392b"),
        anchored_round("Horn", "arrow_up", C, "PlayHorn", (-2.6, -0.95), "TopRight", 0.36, "#34495e"),
    ])

    top_left = obj("TopLeft", behaviours=[beh("UiAnchor", anchor="TopLeft")], children=[
        sprite("HealthIcon", "heart", (0.26, 0.26), (0.25, -0.22), color="#ff5c5c"),
        obj("HealthFrame", pos=(0.45, -0.22, 0), behaviours=[
            beh("SlicedSprite", sprite="bar_bg", size=[1.6, 0.2], pivot=[0, 0.5], color="#1b1b1b",
                borderScale=BORDER)]),
        obj("UFOfilling", pos=(0.47, -0.22, 0), behaviours=[
            beh("ClippedSprite", sprite="bar", size=[1.56, 0.14], pivot=[0, 0.5], color="#4cd964")]),
        obj("map", behaviours=[beh("MiniMap", target="Helicopter", area=[24, 70, 200], range=260)]),
    ])
    # The slides put the pause button and the timer at fixed heights from the middle of a
    # 16:9 screen; these rows hang that middle from the top edge, so on taller windows
    # they stay at the top instead of drifting down into the view.
    right = obj("RightTop", pos=(0, -1.8, 0), behaviours=[beh("UiAnchor", anchor="TopRight")], children=[
        obj("pause_button", pos=(-0.4, HIDDEN, 0), behaviours=[
            beh("Sprite", sprite="button_round", size=[0.46, 0.46], color="#2e86de"),
            beh("Button", target=C, operation="pause_game", size=[0.46, 0.46])], children=[
            sprite("Icon", "pause", (0.28, 0.28)),
            sprite("Ind", "dot", (0.14, 0.14), (0.17, 0.17), color="#ff3b30", active=False),
            obj("ChangeControlBt", pos=(-0.6, 0, 0), behaviours=[
                beh("Sprite", sprite="LR", size=[0.38, 0.38]),
                beh("Button", target=P, operation="ChangeControlles", size=[0.42, 0.42])]),
            # the rescue notice's state; TopRow/Notice draws it, clear of the controls
            obj("Captured", active=False, behaviours=[beh("AutoHide", seconds=2.0)]),
        ]),
    ])
    timer = obj("timer", pos=(0, HIDDEN, 0), behaviours=[
        beh("SlicedSprite", sprite="panel_dark", size=[1.15, 0.34], color=[0.08, 0.1, 0.14, 0.8],
            borderScale=BORDER),
        beh("TextMesh", text="", fontSize=0.22, bold=True, color="#ffffff")], children=[
        sprite("Clock", "clock", (0.2, 0.2), (-0.42, 0))])
    # below the clock and the top-right row, over the craft: no control and no panel is there
    notice = obj("Notice", pos=(0, 0.35, 0), behaviours=[
        beh("ShowWhileActive", source=C + "/RightTop/pause_button/Captured", shown=C + "/TopRow/Notice/Rescued")],
        children=[obj("Rescued", active=False, behaviours=[
            beh("TextMesh", text="RESCUED!", fontSize=0.2, color="#ffd21f", bold=True, shadow=True,
                shadowOffset=[0.012, -0.012])])])
    landing = obj("LandingBar", pos=(0, -1.1, 0), active=False, children=[
        text("Label", "HOLD STEADY", 0.15, (0, 0.22), bold=True, color="#ffcf33"),
        obj("Frame", behaviours=[beh("SlicedSprite", sprite="bar_bg", size=[2.4, 0.22], color="#1b1b1b",
                                     borderScale=BORDER)]),
        obj("filling", pos=(-1.18, 0, 0), behaviours=[
            beh("ClippedSprite", sprite="bar", size=[2.36, 0.16], pivot=[0, 0.5], color="#ffcf33",
                clipRect=[0, 0, 0, 1])]),
    ])
    loading_ad = obj("LoadingAd", active=False, behaviours=[beh("LoadingAd")])
    fade = obj("fadeImg", active=False, behaviours=[beh("Sprite", sprite="white", size=[40, 24], color=[1, 1, 1, 0])])

    # screens and popups worked by focus keys; the in-flight HUD keeps the arrows for flying
    for panel_obj, first in [(task, "StartButton"), (pause, "Resume"), (complete, "Next"), (game_complete, "Replay"),
                             (over_time, "Replay"), (over, "Replay"), (rate, "Rate"), (time_offer, "Yes"),
                             (health_offer, "Yes")]:
        add_scope(panel_obj, 10, first="%s/%s/%s" % (C, panel_obj["name"], first))
    root = obj(C, behaviours=[
        beh("HudCanvas", pixelsPerUnit=PPU, sortingOrder=0, largeTextScale=1.3),
        beh("HudCamera", timer="UICamera/TopRow/timer", horns=["HornSound1", "HornSound2"],
            RewardPopup="UICamera/RewardTimePopup", NoInternetPopup="UICamera/NoInternetTime")],
        children=[heli_ui, top_left, right, obj("TopRow", pos=(0, -1.83, 0), behaviours=[beh("UiAnchor", anchor="Top")],
                                                  children=[timer, notice]), landing, tutorial, task, complete, game_complete, over_time,
                  over, pause, rate, time_offer, time_none, health_offer, health_none, loading, loading_ad, fade])
    hud_tells.apply(sys.modules[__name__], root)
    return root


# ---------------------------------------------------------------------------------------

def sound(name, clip, loop=False, volume=1.0):
    return obj(name, behaviours=[beh("AudioSource", clip=clip, loop=loop, volume=volume)])


def standin_helicopter_parts():
    # Used only while the flight kit's template is missing: the names the level code
    # needs, and a body to look at.
    def body(name, color, active):
        return obj(name, active=active, children=[
            part("Cabin", "sphere", color, (0, 1.3, 0.3), (2.2, 1.9, 3.4)),
            part("Tail", "box", color, (0, 1.5, -3.2), (0.35, 0.4, 4.0)),
            part("SkidL", "box", "#333333", (-0.9, 0.08, 0), (0.12, 0.12, 3.2)),
            part("SkidR", "box", "#333333", (0.9, 0.08, 0), (0.12, 0.12, 3.2)),
            part("Rotor", "box", "#222222", (0, 2.45, 0.3), (8.5, 0.05, 0.25)),
        ])
    beam = lambda n: obj(n, active=False, children=[
        part("Beam", "cone", "#8fe3ff55", (0, -10, 0), (6, 20, 6), emission=True, emissionColor="#8fe3ff",
             castShadows=False)])
    return {"tag": "Player", "layer": PLAYER,
            "behaviours": [beh("Rigidbody", mass=1200, useGravity=True),
                           box_collider((2.4, 2.4, 4.0), (0, 1.2, 0))],
            "children": [body("Body1", "#e74c3c", False), body("Body2", "#f1c40f", False), beam("P"), beam("P2"),
                         obj("CamTarget", pos=(0, 6, -14))]}


def helicopter():
    # The kit's craft with our lift zone below it and the capture zone at its belly.
    have_template = os.path.exists(os.path.join(ASSETS, "templates", "Helicopter.json"))
    craft = obj("Helicopter", template="Helicopter" if have_template else None,
                behaviours=[beh("CollisionScript"), beh("MotionInterpolator"), beh("CraftWreck", cameraRig="CameraRig")],
                children=[
        obj("LiftZone", layer=TRIGGER, pos=(0, -13.5, 0), behaviours=[
            box_collider((7, 25, 7), trigger=True), beh("LiftIt"),
            beh("LiftModeTag", effects=["Helicopter/P", "Helicopter/P2"])]),
        obj("CaptureZone", layer=TRIGGER, pos=(0, -0.6, 0), behaviours=[box_collider((3.2, 1.6, 3.2), trigger=True), beh("ConsumeIt")],
            children=[obj("Flash", active=False, behaviours=[beh("AutoHide", seconds=0.6)], children=[
                part("Glow", "sphere", "#fff6a8", (0, 0, 0), (2.4, 1.2, 2.4), emission=True, emissionColor="#fff6a8",
                     castShadows=False)])]),
    ])
    if not have_template:
        extra = standin_helicopter_parts()
        craft["tag"], craft["layer"] = extra["tag"], extra["layer"]
        craft["behaviours"] = extra["behaviours"] + craft["behaviours"]
        craft["children"] = extra["children"] + craft["children"]
        print("note: no Helicopter template yet; a stand-in craft was written")
    return craft


def scene(hf):
    objects = [
        obj("Sun", rot=(50, -35, 0), behaviours=[beh("Light", type="Directional", color=[1, 0.96, 0.88],
                                                     intensity=0.9)]),
        obj("Terrain", layer=GROUND, pos=T.ORIGIN,
            behaviours=[beh("Terrain", source="terrain/world.r16", size=list(T.SIZE), resolution=T.RES, **T.GROUND_LOOK),
                        beh("TerrainCollider")]),
    ]
    objects += water.objects(sys.modules[__name__], hf)
    for i, (x, y, z) in enumerate(T.STARTS):
        objects.append(pad("StartPad%d" % (i + 1), x, T.pad_top(i), z))
    scen = scenery(hf)
    objects += scen
    objects.append(world_roads.roads_object(hf))
    objects += level_sets(Site(hf, footprint_check(scen), scen))
    objects += world_levels_b.scene_objects()
    objects += vegetation.extra(sys.modules[__name__], hf, footprint_check(scen), vegetation.pickup_spots(objects))
    s8 = T.STARTS[7]
    objects += world_marsh.objects(hf, [(s8[0], s8[2], 18)] + [(x, z, 4) for x, z in vegetation.pickup_spots(objects)])
    objects.append(helicopter())
    objects.append(obj("CameraRig", pos=T.STARTS[0], behaviours=[
        # Swings behind the craft within about half a second of the end of a turn.
        beh("FollowTargetCamera", Target="Helicopter", PositionFolowForce=5, RotationFolowForce=8,
            SnapDistance=60),
        beh("MotionInterpolator")], children=[
        obj("MainCamera", tag="MainCamera", pos=(0, 7, -17), rot=(30, 0, 0), behaviours=[
            beh("Camera", fieldOfView=60, near=0.3, far=1600, clearFlags="Skybox"), beh("AudioListener"),
            beh("FollowCameraPitch", Rig="CameraRig", BasePitch=30, PitchFollowRate=2.5),
            beh("SpeedFieldOfView", Target="Helicopter", BaseFieldOfView=60, ExtraFieldOfView=9, FullSpeed=30),
            # after the pitch: out of the walls, hills and roofs along the tilted view
            beh("FollowCameraClearance", Rig="CameraRig", Radius=0.6, EaseOutRate=2.5,
                LayerMask=(1 << 0) | (1 << GROUND))])]))
    objects.append(obj("Input", behaviours=[
        beh("HelicopterInputModel"), beh("InputController", InputModel="Input", isMobile=False),
        beh("InputModeView", InputController="Input", mobileControls="UICamera/heliUI/MobileControls",
            keyboardHelp="UICamera/heliUI/KeyboardHelp", switchKey="ControlsMode")]))
    objects.append(obj("play", behaviours=[beh("play",
        map="UICamera/TopLeft/map", heli="Helicopter", heliUI="UICamera/heliUI", heliCam="CameraRig",
        Tutorial="UICamera/Tutorial", UFOfilling="UICamera/TopLeft/UFOfilling",
        UFOBody=["Helicopter/Body1", "Helicopter/Body2"],
        levels_hurdles=["Level%d" % i for i in range(1, 11)],
        storyTexts=["UICamera/level_task_screen/Task%d" % i for i in range(1, 11)],
        fadeImg="UICamera/fadeImg", LoadingAd="UICamera/LoadingAd",
        RewardedHealthPopup="UICamera/RewardHealthPopup", Nointernet="UICamera/NoInternetHealth")]))
    # "Submit" and "Cancel" are input bindings: Return/Escape and the gamepad's A/B.
    bindings = [("Submit", "UICamera/level_task_screen/StartButton"), ("Cancel", "UICamera/pause_screen/Resume"),
                ("Cancel", "UICamera/RightTop/pause_button"), ("Beam", "UICamera/heliUI/LiftMode"),
                ("Submit", "UICamera/pause_screen/Resume"), ("Submit", "UICamera/level_complete_screen/Next"),
                ("Submit", "UICamera/Tutorial/Close")]
    objects.append(obj("Keys", behaviours=[beh("HudKeys", keys=[k for k, _ in bindings],
                                                 buttons=[b for _, b in bindings]),
                                            beh("BeamHold", beams=["Helicopter/P", "Helicopter/P2"],
                                                button="UICamera/heliUI/LiftMode")]))
    objects.append(obj("Landing", behaviours=[beh("checkDistance", bar="UICamera/LandingBar",
                                                  filling="UICamera/LandingBar/filling")]))
    objects.append(hud())
    objects += [sound("CaptureSound", "capture"), sound("WaveSound", "wave", loop=True, volume=0.6),
                sound("BlastSound", "blast"), sound("SplashSound", "splash"), sound("HornSound1", "horn"), sound("HornSound2", "horn2")]
    doc = {
        "settings": {
            "navigation": world_levels_b.NAV_SETTINGS,
            "physics": {"gravity": [0, -9.81, 0], "ignoreLayers": [[PLAYER, PICKUP], [TRIGGER, WATER_LAYER],
                                                                 [TRIGGER, GROUND], [TRIGGER, PLAYER]]},
            "render": {"sky": "#6aa7e8", "horizon": "#d4e6f5", "fog": {"color": "#c9dcec", "start": 250, "end": 1400},
                       "ambient": "#74849c"},
        },
        "objects": objects,
    }
    world_combat.extend_play_scene(sys.modules[__name__], doc, hf)
    return doc


def write_json(path, doc, tool="tools/gen_world.py"):
    scene_objects.write_json(path, doc, tool)


def blast_template():
    # The crash explosion: a fire burst and a smoke burst that clear themselves away.
    return obj("BlastParticles", behaviours=[beh("HitCheck")], children=[
        obj("Fire", behaviours=[beh("ParticleSystem", looping=False, duration=0.4, playOnAwake=True, emissionRate=0,
                                    burstCount=90, startColor="#ffd24a", endColor="#d2381a00", startSize=1.6,
                                    endSize=4.5, startSpeed=9, startLifetime=1.1, gravityModifier=-0.1,
                                    shape="Sphere", radius=1.0, maxParticles=120, additive=True)]),
        obj("Smoke", behaviours=[beh("ParticleSystem", looping=False, duration=0.6, playOnAwake=True, emissionRate=0,
                                     burstCount=50, startColor="#4a4a4acc", endColor="#8a8a8a00", startSize=2.5,
                                     endSize=9, startSpeed=4, startLifetime=3.0, gravityModifier=-0.15,
                                     shape="Sphere", radius=1.5, maxParticles=60)]),
    ])


def main():
    hf = T.Heightfield()
    os.makedirs(os.path.join(ASSETS, "terrain"), exist_ok=True)
    hf.write(os.path.join(ASSETS, "terrain", "world.r16"))
    water.write(hf, os.path.join(ASSETS, water.MESH))
    world_rocks.write(ASSETS)
    world_marsh.write(hf, ASSETS)
    for name, fn in [("Men", men_template), ("Cow", cow_template), ("Sheep", sheep_template),
                     ("BlastParticles", blast_template),
                     ("SplashParticles", lambda: effects.splash_template(sys.modules[__name__]))] + \
            list(world_levels_b.TEMPLATES.items()) + world_levels_a.TEMPLATES:
        write_json(os.path.join(ASSETS, "templates", name + ".json"), fn())
    world_combat.write_templates(sys.modules[__name__], write_json, ASSETS)
    write_json(os.path.join(ASSETS, "scenes", "playscreen.json"), scene(hf))
    print("world.r16 %dx%d, playscreen.json written" % (T.RES, T.RES))


if __name__ == "__main__":
    main()
