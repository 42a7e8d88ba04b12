# SPDX-License-Identifier: MIT
"""The object sets of levels 2, 3, 4, 7 and 9: the flood, the ring run, the mountain pass,
the three ledges and the coastal cliffs.

gen_world.py asks `plan(level, site)` for each level (world_parts.Plan): the pick-ups that
stand at fixed places, a test for where scattered ones may stand, and `build(placed)`, the
level's own objects once its pick-ups are known (hazards keep clear of the routes a pilot
flies between them).
"""
import math
import random

import gen_world_figures as figures
import gen_world_terrain as T
import level_data
import world_parts as P
import world_rocks

rng = random.Random(23)
# The rocks' own stream: the shapes of the crags and ledges leave the rest as it was laid.
rocks_rng = random.Random("level rocks")

RED, WHITE, YELLOW, BLACK, ORANGE = "#d7261e", "#f4f4f4", "#f5c400", "#1e1e1e", "#ff7a1a"
ROCK, ROCK_DARK, WOOD = "#8a8178", "#6e665e", "#7a5230"
HAZARD_LAYER = P.GROUND   # solid, met by the craft, passed through by the lift beam
RING_LAYER = 0            # a trigger the craft's own layer meets


def seg_dist(p, a, b):
    return T.seg_dist(p[0], p[1], a[0], a[1], b[0], b[1])[0]


def route_clear(route, p, margin):
    """Whether (x, z) keeps `margin` from every leg of a flown route."""
    return all(seg_dist(p, route[i], route[i + 1]) > margin for i in range(len(route) - 1))


def stripes(name, kind, length, thick, axis, n, colors=(RED, WHITE), offset=(0, 0, 0), **extra):
    """A bar of `n` alternating bands along a local axis: how a hazard reads from the air."""
    out = []
    seg = length / n
    for i in range(n):
        c = [offset[0], offset[1], offset[2]]
        c[axis] += -length / 2 + seg * (i + 0.5)
        s = [thick, thick, thick]
        s[axis] = seg * 1.001
        rot = None
        if kind == "cylinder" and axis != 1:
            # cylinders stand along y; lay them along the bar
            rot = (0, 0, 90) if axis == 0 else (90, 0, 0)
            s = [thick, seg * 1.001, thick]
        out.append(P.part("%s%d" % (name, i + 1), kind, colors[i % len(colors)], c, s, rot=rot, **extra))
    return out


def hurdle(name, pos, rot, work, axis, target, time, delay, start_wait, collider, children):
    behaviours = [P.beh("HurdlesMovement", work=work, axis=axis, targetValue=target, time=time, delay=delay,
                        startWait=start_wait)]
    if collider:
        behaviours.append(P.box_collider(*collider))
    return P.obj(name, tag="gameover", layer=HAZARD_LAYER, pos=pos, rot=rot, behaviours=behaviours, children=children)


def solid(name, pos, size, color, rot=None, tag=None, center=None):
    c = center if center is not None else (0, size[1] / 2, 0)
    return P.obj(name, tag=tag, layer=HAZARD_LAYER, pos=pos, rot=rot, behaviours=[P.box_collider(size, c)],
                 children=[P.part("Mesh", "box", color, c, size)])


def mast(name, x, z, hf, height=34.0):
    """A striped radio mast with a red light on top: a solid obstacle tagged "gameover"."""
    y = P.ground_y(hf, x, z) - 0.3
    kids = stripes("Band", "cylinder", height, 0.9, 1, 8, offset=(0, height / 2, 0))
    kids += [P.part("Light", "sphere", "#ff2a1a", (0, height + 0.5, 0), (1.2, 1.2, 1.2), emission=True,
                    emissionColor="#ff2a1a", castShadows=False),
             P.part("Foot", "box", "#9aa3ad", (0, 0.4, 0), (3, 0.8, 3))]
    for k, (dx, dz) in enumerate([(1, 0), (-0.5, 0.87), (-0.5, -0.87)]):
        # guy wires, for the look; the mast alone is the obstacle
        ang = math.degrees(math.atan2(dx, dz))
        kids.append(P.part("Guy%d" % (k + 1), "box", "#c9ced4", (dx * 5, height * 0.35, dz * 5), (0.08, height * 0.75, 0.08),
                           rot=(math.degrees(math.atan2(5, height * 0.7)), ang, 0), castShadows=False))
    return P.obj(name, tag="gameover", layer=HAZARD_LAYER, pos=(x, y, z),
                 behaviours=[P.box_collider((1.4, height, 1.4), (0, height / 2, 0))], children=kids)


def route_of(level, placed):
    sx, _, sz = T.STARTS[level - 1]
    return [(sx, sz)] + [(x, z) for _, x, _, z in placed]


# ---------------------------------------------------------------------------------------
# level 2: the river flood

# The flood stands over the banks east of the start pad, up to the flooded houses' eaves.
FLOOD_LEVEL = 0.6
FLOOD = ((105.0, 5.0), (70.0, 120.0), 90.0)   # centre, (size across, size along), yaw
ISLETS = [(118.0, -18.0, 7.0), (48.0, 28.0, 6.0), (150.0, 12.0, 5.5)]   # x, z, radius


def flooded(x, z):
    (cx, cz), (w, l), yaw = FLOOD
    a = math.radians(yaw)
    dx, dz = x - cx, z - cz
    lx = dx * math.cos(a) - dz * math.sin(a)
    lz = dx * math.sin(a) + dz * math.cos(a)
    return abs(lx) < w / 2 and abs(lz) < l / 2


def islet(name, x, z, radius):
    top = FLOOD_LEVEL + 0.7
    return P.obj(name, layer=P.GROUND, pos=(x, top, z), behaviours=[P.box_collider((radius * 1.4, 2, radius * 1.4), (0, -1, 0))],
                 children=[P.part("Sand", "cylinder", "#d8c38a", (0, -1.2, 0), (radius * 2, 2.4, radius * 2)),
                           P.part("Grass", "cylinder", "#7fae4b", (0, 0.05, 0), (radius * 1.5, 0.2, radius * 1.5)),
                           P.part("Bush", "sphere", "#3f7f35", (radius * 0.4, 0.7, -radius * 0.3), (1.8, 1.4, 1.8))])


def level2(hf):
    # tools/levels.json puts people on the flooded houses' roofs and the first islet, and
    # the cow on the south bank, just above the flood line
    places = {"Islet%d" % (i + 1): (x, FLOOD_LEVEL + 0.75, z) for i, (x, z, _) in enumerate(ISLETS)}
    fixed = level_data.placed_pickups(2, lambda x, z: P.ground_y(hf, x, z), places)

    def build(placed):
        kids = [P.water_plane("Flood", FLOOD[0], FLOOD[1], FLOOD_LEVEL, FLOOD[2])]
        kids += [islet("Islet%d" % (i + 1), x, z, r) for i, (x, z, r) in enumerate(ISLETS)]
        # drifting wreckage and sandbags along the banks say "flood" at a glance
        for i in range(9):
            x, z = 30 + i * 16 + rng.uniform(-5, 5), -30 + rng.uniform(0, 55)
            if not flooded(x, z) or any(math.hypot(x - px, z - pz) < 9 for _, px, _, pz in placed):
                continue
            kids.append(P.part("Debris%d" % (i + 1), "box", rng.choice([WOOD, "#5b4a3a", "#9c8f7d"]),
                               (x, FLOOD_LEVEL + 0.1, z), (rng.uniform(2, 4.5), 0.4, rng.uniform(0.6, 1.2)),
                               rot=(0, rng.uniform(0, 180), 0), castShadows=False))
        for i in range(7):
            x, z = 118 + i * 2.2, -38.5
            kids.append(P.part("Sandbag%d" % (i + 1), "box", "#c2a86b", (x, P.ground_y(hf, x, z) + 0.3, z), (2, 0.6, 1)))
        for i, (bx, bz) in enumerate([(80, 30), (40, -38), (140, -2)]):
            # striped marker buoys on the flood
            kids.append(P.obj("Buoy%d" % (i + 1), pos=(bx, FLOOD_LEVEL, bz), children=stripes(
                "Band", "cylinder", 2.4, 0.9, 1, 3, offset=(0, 0.8, 0))))
        return kids
    # scattered pick-ups never stand in the flood
    return P.Plan(fixed=fixed, allows=lambda x, z: not flooded(x, z), build=build)


# ---------------------------------------------------------------------------------------
# level 3: the ring run

RING_PATH = [(842, -62), (836, -22), (852, 16), (886, 38), (924, 30), (952, 2), (958, -42), (940, -88),
             (906, -120), (868, -132)]
RING_RADIUS = 6.0


def ring_heights(hf):
    out = []
    for i, (x, z) in enumerate(RING_PATH):
        # over the hills: up and down with the ground, always within the craft's reach
        y = P.ground_y(hf, x, z) + (8 if i % 2 == 0 else 11)
        out.append(min(max(y, 23.0), 29.0))
    return out


def ring(n, x, y, z, yaw, last):
    kids = []
    sides = 8
    thick = 0.8
    # each side as long as the octagon's outer edge, so neighbours meet at the outer
    # corners (their inner ends overlap inside each other) and the ring shows no notch;
    # every other side a little thinner, so the overlaps have one face in front
    edge = 2 * (RING_RADIUS + thick / 2) * math.tan(math.pi / sides)
    colour = ("#2ecc71", WHITE) if last else (ORANGE, WHITE)
    for k in range(sides):
        a = 2 * math.pi * k / sides
        kids.append(P.part("Edge%d" % (k + 1), "box", colour[k % 2],
                           (math.sin(a) * RING_RADIUS, math.cos(a) * RING_RADIUS, 0), (edge, thick, thick * (1 if k % 2 == 0 else 0.96)),
                           rot=(0, 0, -math.degrees(a)), emission=True, emissionColor=colour[k % 2]))
    return P.obj("Ring (%d)" % n, tag="pointEnd" if last else "point", layer=RING_LAYER, active=(n == 1),
                 pos=(x, y, z), rot=(0, yaw, 0), behaviours=[
                     P.beh("rings_collect"),
                     P.box_collider((RING_RADIUS * 1.5, RING_RADIUS * 1.5, 2.5), trigger=True)], children=kids)


def level3(hf):
    heights = ring_heights(hf)
    start = T.STARTS[2]

    def build(placed):
        kids = []
        pts = [(start[0], start[2])] + RING_PATH
        for i, (x, z) in enumerate(RING_PATH):
            a, b = pts[i], pts[min(i + 2, len(pts) - 1)]
            yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
            kids.append(ring(i + 1, x, heights[i], z, yaw, i == len(RING_PATH) - 1))
        # striped masts on the hills: kept well off the ring run and the way to the pick-ups
        routes = [pts, route_of(3, placed)]
        n = 0
        for x, z in [(905, 0), (880, -70), (985, -20), (800, -40), (900, 75), (990, -110), (820, -160)]:
            if all(route_clear(r, (x, z), 22) for r in routes):
                n += 1
                kids.append(mast("Mast%d" % n, x, z, hf))
        return kids
    return P.Plan(allows=lambda x, z: all(math.hypot(x - rx, z - rz) > 14 for rx, rz in RING_PATH), build=build)


# ---------------------------------------------------------------------------------------
# level 4: the mountain pass

PASS_X = 262.0
PASS_NORTH, PASS_SOUTH = 474.0, 366.0
PASS_HALF = 13.0     # half the width between the rock walls
FINISH_Z = 372.0


def pass_floor(hf, z):
    return max(P.ground_y(hf, PASS_X + dx, z) for dx in (-8, 0, 8))


def swinging_log(name, z, hf, start_wait):
    floor = pass_floor(hf, z)
    pivot_y, rope = floor + 21.0, 15.0
    # the frame the log hangs from spans the pass above the craft's reach
    frame = P.obj(name + "Frame", pos=(PASS_X, 0, z), children=[
        P.part("PostL", "box", WOOD, (-PASS_HALF, floor + 11, 0), (1.2, 24, 1.2)),
        P.part("PostR", "box", WOOD, (PASS_HALF, floor + 11, 0), (1.2, 24, 1.2)),
        P.part("Beam", "box", WOOD, (0, pivot_y + 0.6, 0), (PASS_HALF * 2 + 1.2, 1.2, 1.2))])
    # Swings 100 degrees through the vertical: the pivot turns 0..100 and the arm hangs
    # from it at -50, so the log rests high against one wall, then the other.
    arm = P.obj("Arm", tag="gameover", layer=HAZARD_LAYER, rot=(0, 0, -50), behaviours=[
        P.box_collider((2.2, 2.2, 7.2), (0, -rope - 1, 0))], children=[
        P.part("Rope", "box", "#c8b27a", (0, -rope / 2, 0), (0.25, rope, 0.25)),
    ] + stripes("Log", "cylinder", 7.0, 2.0, 2, 5, colors=(RED, WHITE), offset=(0, -rope - 1, 0)))
    log = hurdle(name, (PASS_X, pivot_y, z), (0, 0, 0), "Rotation", "z", 100, 2.6, 3.0, start_wait, None, [arm])
    return [frame, log]


def sliding_barrier(name, z, hf, start_wait):
    floor = pass_floor(hf, z) - 1.0
    width, height = PASS_HALF + 1.0, 26.0
    # slides from the west wall to the east wall; the gap it leaves changes sides
    x0 = PASS_X - PASS_HALF + width / 2
    kids = [P.part("Panel", "box", WHITE, (0, height / 2, 0), (width, height, 0.8))]
    for k in range(6):
        kids.append(P.part("Stripe%d" % (k + 1), "box", RED, (-width / 2 + (k + 0.5) * width / 6, height / 2, 0),
                           (width / 12, height, 0.9)))
    kids.append(P.part("Rail", "box", "#555b63", (width / 2, height + 0.4, 0), (PASS_HALF * 2 + width, 0.6, 0.6)))
    return [hurdle(name, (x0, floor, z), (0, 0, 0), "Position", "x", x0 + 2 * PASS_HALF - width, 2.4, 3.0, start_wait,
                   ((width, height, 1.0), (0, height / 2, 0)), kids)]


def turning_blades(name, z, hf, start_wait):
    floor = pass_floor(hf, z)
    hub_y, arm = floor + 8.5, 12.5
    tower = P.obj(name + "Tower", pos=(PASS_X, 0, z + 2.0), children=[
        P.part("Mast", "box", "#555b63", (0, floor + hub_y / 2 - floor / 2 - 0.5, 0), (1.4, hub_y - floor, 1.4)),
        P.part("Hub", "cylinder", "#2d3436", (0, hub_y, -1.0), (2.2, 1.4, 2.2), rot=(90, 0, 0))])
    blade = stripes("Blade", "box", arm * 2, 1.3, 0, 8, colors=(RED, WHITE))
    # The rotor turns almost half a turn and back, so the bar sweeps every lane beside
    # the mast; it rests near level, when the craft passes under it.
    return [tower, hurdle(name, (PASS_X, hub_y, z), (0, 0, 0), "Rotation", "z", 170, 2.2, 3.0, start_wait,
                          ((arm * 2, 1.4, 1.4),), blade)]


def goat_template():
    return P.pickup_root("Goat", "Animal", (0.9, 1.4, 1.4), (0, 0.7, 0), figures.goat_parts() + [
        P.map_icon("animal", "#7cf06a"),
        P.beacon("#7cf06a"),
    ])


def rock_wall(name, side, hf):
    kids = []
    n = 9
    span = (PASS_NORTH - PASS_SOUTH) / n
    for i in range(n):
        z = PASS_NORTH - span * (i + 0.5)
        x = PASS_X + side * (PASS_HALF + 4.0)
        g = min(P.ground_y(hf, x, z), pass_floor(hf, z)) - 2.0
        top = 52.0 + rng.uniform(-3, 3)
        yaw = rng.uniform(-6, 6)
        tint = rng.choice([ROCK, ROCK_DARK])
        # a crag of rocks over the box the craft meets; its face to the pass stays flush
        size = (8.0, top - g, span + 2.0)
        kids.append(P.obj("Rock%d" % (i + 1), layer=HAZARD_LAYER, pos=(x, g, z), rot=(0, yaw, 0),
                          behaviours=[P.box_collider(size, (0, size[1] / 2, 0))],
                          children=world_rocks.crag(size, rocks_rng, color=tint, inner=(0, -side))))
    return P.obj(name, children=kids)


def finish_gate(hf):
    floor = pass_floor(hf, FINISH_Z)
    h = 20.0
    kids = []
    for side in (-1, 1):
        kids += [P.obj("Post%s" % ("W" if side < 0 else "E"), pos=(side * (PASS_HALF - 0.8), 0, 0),
                       children=stripes("Band", "box", h, 1.2, 1, 6, colors=(BLACK, WHITE), offset=(0, h / 2, 0)))]
    kids += stripes("Banner", "box", PASS_HALF * 2 - 1, 1.6, 0, 12, colors=(BLACK, WHITE), offset=(0, h + 0.2, 0))
    kids.append(P.part("Arch", "box", "#27ae60", (0, h + 1.4, 0), (PASS_HALF * 2, 0.5, 0.6), emission=True,
                       emissionColor="#27ae60"))
    return P.obj("FinishGate", tag="Finish", layer=RING_LAYER, pos=(PASS_X, floor, FINISH_Z), behaviours=[
        P.box_collider((PASS_HALF * 2 - 2, h, 3.0), (0, h / 2, 0), trigger=True)], children=kids)


# (kind, z, startWait): the pass from its north end to the gate
PASS_HURDLES = [("log", 462.0, 1.0), ("barrier", 444.0, 2.0), ("blades", 426.0, 0.5), ("log", 408.0, 3.0),
                ("barrier", 390.0, 1.5)]


def level4(hf):
    # the hikers and goats beyond the pass, where tools/levels.json puts them
    fixed = level_data.placed_pickups(4, lambda x, z: P.ground_y(hf, x, z))

    def build(placed):
        kids = [rock_wall("WallWest", -1, hf), rock_wall("WallEast", 1, hf)]
        counts = {}
        for kind, z, wait in PASS_HURDLES:
            counts[kind] = counts.get(kind, 0) + 1
            n = counts[kind]
            if kind == "log":
                kids += swinging_log("Log%d" % n, z, hf, wait)
            elif kind == "barrier":
                kids += sliding_barrier("Barrier%d" % n, z, hf, wait)
            else:
                kids += turning_blades("Blades%d" % n, z, hf, wait)
        kids.append(finish_gate(hf))
        # trail signs by the start: which way the pass goes
        for i, z in enumerate((480.0, 477.0)):
            kids.append(P.part("Sign%d" % (i + 1), "box", YELLOW, (PASS_X + (i * 2 - 1) * 9, P.ground_y(hf, PASS_X, z) + 2, z),
                               (2.5, 1.2, 0.2)))
        return kids
    return P.Plan(fixed=fixed, build=build)


# ---------------------------------------------------------------------------------------
# level 7: three landings on ledges

def ledge(name, x, z, hf):
    """A rock shelf round the landing spot, a windsock and cairns: the ledge reads from afar."""
    g = T.spot_ground(x, z)
    kids = []
    for k in range(10):
        a = 2 * math.pi * k / 10
        r = T.SPOT_RADIUS * 1.7
        tint, rise, tilt = rng.choice([ROCK, ROCK_DARK]), rng.uniform(0, 1.2), rng.uniform(-8, 8)
        # weathered stones round the shelf, bigger and darker on its downhill rim
        big = rocks_rng.uniform(1.0, 1.5)
        kids.append(world_rocks.rock("Rim%d" % (k + 1), (math.sin(a) * r, -0.3 + rise * 0.3, math.cos(a) * r),
                                     (3.4 * big, (1.8 + rise) * big, 2.6 * big), rocks_rng,
                                     rot=(tilt, math.degrees(a) + rocks_rng.uniform(-20, 20), 0),
                                     color="#d8d0c4" if tint == ROCK else "#c2baae"))
    # an outcrop on the uphill side, the shelf cut into it: solid, as the ground is
    up, best = 0.0, -1e9
    for k in range(16):
        a = 2 * math.pi * k / 16
        rise = P.ground_y(hf, x + math.sin(a) * 24, z + math.cos(a) * 24) - g
        if rise > best:
            up, best = a, rise
    crag_size = (9.0, 6.5, 5.0)
    cx, cz = math.sin(up) * (r + 3.5), math.cos(up) * (r + 3.5)
    kids.append(P.obj("Outcrop", layer=HAZARD_LAYER, pos=(cx, -1.0, cz), rot=(0, math.degrees(up), 0),
                      behaviours=[P.box_collider(crag_size, (0, crag_size[1] / 2, 0))],
                      children=world_rocks.crag(crag_size, rocks_rng, color="#cdc4b6")))
    kids += [world_rocks.cairn("Cairn1", (-r + 1.2, 0, 3.0), rocks_rng),
             world_rocks.cairn("Cairn2", (2.5, 0, -r + 1.0), rocks_rng, height=1.2)]
    kids += [P.part("Pole", "cylinder", "#dfe6e9", (r + 2.5, 3.0, 0), (0.2, 6, 0.2)),
             P.obj("Windsock", pos=(r + 2.5, 5.6, 0), rot=(0, 0, -8), children=stripes(
                 "Sock", "cylinder", 2.4, 0.7, 0, 4, colors=(ORANGE, WHITE), offset=(1.3, 0, 0)))]
    return P.obj(name, pos=(x, g, z), children=kids)


def power_line(name, a, b, hf, height=27.0):
    """Two pylons and a cable strung between them with marker balls: a "gameover" obstacle."""
    (ax, az), (bx, bz) = a, b
    length = math.hypot(bx - ax, bz - az)
    yaw = math.degrees(math.atan2(bx - ax, bz - az))
    mx, mz = (ax + bx) / 2, (az + bz) / 2
    kids = []
    for i, (px, pz) in enumerate((a, b)):
        g = P.ground_y(hf, px, pz) - 0.3
        kids.append(P.obj("Pylon%d" % (i + 1), tag="gameover", layer=HAZARD_LAYER, pos=(px, g, pz), rot=(0, yaw, 0),
                          behaviours=[P.box_collider((2.0, height - g + 1, 2.0), (0, (height - g + 1) / 2, 0))],
                          children=stripes("Band", "box", height - g + 1, 1.6, 1, 6, offset=(0, (height - g + 1) / 2, 0))))
    cable = [P.part("Wire", "box", BLACK, (0, 0, 0), (0.25, 0.25, length), castShadows=False)]
    for k in range(int(length // 14)):
        zc = -length / 2 + 7 + k * 14
        cable.append(P.part("Ball%d" % (k + 1), "sphere", ORANGE if k % 2 == 0 else WHITE, (0, 0, zc), (1.6, 1.6, 1.6),
                            castShadows=False))
    kids.append(P.obj("Cable", tag="gameover", layer=HAZARD_LAYER, pos=(mx, height, mz), rot=(0, yaw, 0),
                      behaviours=[P.box_collider((0.8, 0.8, length))], children=cable))
    return P.obj(name, children=kids)


def level7(hf):
    spots = T.LANDING_SPOTS[7]

    def build(placed):
        kids = [ledge("Ledge%d" % (i + 1), x, z, hf) for i, (x, z) in enumerate(spots)]
        sx, _, sz = T.STARTS[6]
        routes = [route_of(7, placed), [(sx, sz)] + spots]
        # spans over low land off every route, nearest the start first
        cands = []
        for cx in range(100, 400, 10):
            for cz in range(340, 660, 10):
                for ang in (0, 45, 90, 135):
                    a = (cx - 20 * math.sin(math.radians(ang)), cz - 20 * math.cos(math.radians(ang)))
                    b = (cx + 20 * math.sin(math.radians(ang)), cz + 20 * math.cos(math.radians(ang)))
                    pts = [(a[0] + (b[0] - a[0]) * t / 8, a[1] + (b[1] - a[1]) * t / 8) for t in range(9)]
                    hs = [P.ground_y(hf, x, z) for x, z in pts]
                    if max(hs) > 19 or min(hs[0], hs[-1]) < 4:
                        continue
                    if not all(route_clear(r, p, 16) for r in routes for p in pts):
                        continue
                    cands.append((math.hypot(cx - sx, cz - sz), (cx, cz), a, b))
        found = []
        for _, c, a, b in sorted(cands):
            if len(found) < 2 and all(math.hypot(c[0] - f[0], c[1] - f[1]) > 60 for f in found):
                found.append(c)
                kids.append(power_line("PowerLine%d" % len(found), a, b, hf))
        return kids
    return P.Plan(build=build)


# ---------------------------------------------------------------------------------------
# level 9: the coastal cliffs

CRANE_REACH = 16.0   # jib length from the tower's axis
CRANE_SET = 9.0      # tower to the landing spot's centre
JIB_ABOVE = 5.0      # jib height over the ledge: a landed craft sits under it


def crane(name, sx, sz, away_yaw, hf, start_wait):
    """A tower crane beside a ledge whose jib sweeps across the landing spot and back."""
    g = T.spot_ground(sx, sz)
    a = math.radians(away_yaw)
    tx, tz = sx + math.sin(a) * CRANE_SET, sz + math.cos(a) * CRANE_SET
    jib_y = g + JIB_ABOVE
    tower = P.obj(name, layer=HAZARD_LAYER, tag="gameover", pos=(tx, g - 0.3, tz),
                  behaviours=[P.box_collider((1.6, JIB_ABOVE - 0.6, 1.6), (0, (JIB_ABOVE - 0.6) / 2, 0))],
                  children=stripes("Band", "box", JIB_ABOVE - 0.6, 1.4, 1, 4, colors=(YELLOW, BLACK),
                                   offset=(0, (JIB_ABOVE - 0.6) / 2, 0)))
    # The jib's local +z points at angle 0; it rests 75 degrees to either side of the
    # spot and crosses it on the way between.
    to_spot = (away_yaw + 180.0) % 360.0
    start = (to_spot - 75.0) % 360.0
    jib_kids = stripes("Arm", "box", CRANE_REACH, 0.9, 2, 8, colors=(YELLOW, BLACK), offset=(0, 0, CRANE_REACH / 2))
    jib_kids += [P.part("Counter", "box", "#555b63", (0, 0, -3.5), (1.6, 1.2, 3.0)),
                 P.part("Cab", "box", "#dfe6e9", (1.1, -0.6, 0.5), (1.2, 1.2, 1.4)),
                 P.part("Hook", "box", "#2d3436", (0, -1.0, CRANE_REACH - 0.6), (0.6, 1.0, 0.6)),
                 P.part("Lamp", "sphere", "#ff2a1a", (0, 0.7, CRANE_REACH), (0.6, 0.6, 0.6), emission=True,
                        emissionColor="#ff2a1a", castShadows=False)]
    # The slew ring carries the resting angle, so the jib itself turns 0..150 and its
    # angles never wrap past 360 on the way back.
    jib = hurdle("Jib", (0, 0, 0), (0, 0, 0), "Rotation", "y", 150.0, 4.0, 4.5, start_wait,
                 ((1.0, 1.0, CRANE_REACH + 4.0), (0, 0, CRANE_REACH / 2 - 2.0)), jib_kids)
    tower["children"].append(P.obj("Slew", pos=(0, JIB_ABOVE, 0), rot=(0, start, 0), children=[jib]))
    return tower


def cliff_rocks(hf, placed):
    """Fallen rocks along the foot of the cliffs and a few stacks out on the beach: the
    face reads as rock from the air. Decoration: the craft meets the ground itself."""
    kids = []
    sx, _, sz = T.STARTS[8]
    keep_off = [(sx, sz, 26)] + [(x, z, 9) for _, x, _, z in placed]
    n = 0
    for (ax, az), (bx, bz) in zip(T.CLIFF, T.CLIFF[1:]):
        run = math.hypot(bx - ax, bz - az)
        nx, nz = -(bz - az) / run, (bx - ax) / run   # towards the beach
        for k in range(int(run // 9)):
            t = (k + rocks_rng.uniform(0.2, 0.8)) * 9 / run
            out = CLIFF_FOOT_OUT + rocks_rng.uniform(-1.5, 3.0)
            x, z = ax + (bx - ax) * t + nx * out, az + (bz - az) * t + nz * out
            if any(math.hypot(x - px, z - pz) < r for px, pz, r in keep_off):
                continue
            if P.ground_y(hf, x, z) < T.SEA_LEVEL - 1.0:
                continue  # the face runs out into the sea; rocks stop in the surf
            size = rocks_rng.uniform(2.5, 5.5)
            n += 1
            kids.append(world_rocks.rock("FallenRock%d" % n, (x, P.ground_y(hf, x, z) + size * 0.3, z),
                                         (size * rocks_rng.uniform(1.0, 1.6), size, size * rocks_rng.uniform(0.9, 1.3)),
                                         rocks_rng, color="#cfc6b8"))
    return kids


CLIFF_FOOT_OUT = 9.0  # fallen rocks lie this far out from the top of the face


# From each spot, where its crane stands (degrees, inland, away from the face in front of
# the ledge).
CRANE_SIDES = [180.0, 200.0, 115.0]


def level9(hf):
    spots = T.LANDING_SPOTS[9]
    sx, _, sz = T.STARTS[8]

    def on_beach(x, z):
        # the beach below the cliffs, out of the cranes' sweep and back from the water's edge
        return T.SEA_LEVEL + 1.5 < P.ground_y(hf, x, z) < 3.0 and z > -176 and all(
            math.hypot(x - px, z - pz) > CRANE_SET + CRANE_REACH + 8 for px, pz in spots)

    def build(placed):
        kids = []
        for i, ((px, pz), side) in enumerate(zip(spots, CRANE_SIDES)):
            kids.append(crane("Crane%d" % (i + 1), px, pz, side, hf, 1.0 + i * 2.5))
        kids += cliff_rocks(hf, placed)
        for i in range(6):
            x, z = -60 + i * 30 + rng.uniform(-6, 6), -168 + rng.uniform(-4, 4)
            if P.ground_y(hf, x, z) < 2 and all(math.hypot(x - px, z - pz) > 8 for _, px, _, pz in placed):
                kids.append(P.part("Boulder%d" % (i + 1), "sphere", ROCK, (x, P.ground_y(hf, x, z), z),
                                   (rng.uniform(2, 4), rng.uniform(1.2, 2.2), rng.uniform(2, 4))))
        return kids
    return P.Plan(allows=on_beach, build=build)


PLANS = {2: level2, 3: level3, 4: level4, 7: level7, 9: level9}
LEVELS = tuple(PLANS)  # the levels whose object sets this module builds
TEMPLATES = [("Goat", goat_template)]


def plan(level, site):
    return PLANS[level](site.hf)
