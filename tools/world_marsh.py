# SPDX-License-Identifier: MIT
"""The marsh of the west coast as a marsh: its islets under wet grass and mud (a mesh laid
over the ground there, assets/meshes/marsh.obj, coloured per vertex), reed beds and
cattails along the channels, lily pads on the water, a few dead trees. Decoration only:
no colliders, and a random stream of its own. Called by gen_world.py.
"""
import math
import os
import random

import gen_world_terrain as T
import world_parts as P

MESH = "meshes/marsh.obj"
LIFT = 0.07          # the cover above the ground, so the ground never shows through it
WET = 0.35           # ground this little above the water is mud
SHALLOWS = 0.9       # the mud runs on under water this deep, seen through the shallows
DRY = T.SEA_LEVEL + 3.0  # ground this high above the sea is dry land: the cover has ended
FADE = 1.6           # the cover fades out over this much rise below that
REEDS = ["#8a9a4a", "#a3a35a", "#6f8440", "#b5a866"]


def _area(k=1.15):
    mx, mz, hx, hz = T.MARSH
    return mx - hx * k, mz - hz * k, mx + hx * k, mz + hz * k


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def _inside(x, z):
    mx, mz, hx, hz = T.MARSH
    return max(abs(x - mx) / hx, abs(z - mz) / hz)


def _in_marsh(x, z, margin=1.0):
    return _inside(x, z) < margin


def _water():
    return T.SEA_LEVEL + 0.02


def write(hf, assets):
    """The cover: the terrain's own grid over the marsh, the cells above the water."""
    x0, z0, x1, z1 = _area(1.3)
    cx, cz = T.SIZE[0] / (T.RES - 1), T.SIZE[2] / (T.RES - 1)
    i0, i1 = int((x0 - T.ORIGIN[0]) / cx), int((x1 - T.ORIGIN[0]) / cx) + 1
    j0, j1 = int((z0 - T.ORIGIN[2]) / cz), int((z1 - T.ORIGIN[2]) / cz) + 1
    rng = random.Random("marsh cover")
    verts, index, tris = [], {}, []
    water = _water()

    def vertex(i, j):
        if (i, j) not in index:
            x, z = T.ORIGIN[0] + i * cx, T.ORIGIN[2] + j * cz
            y = hf.sample(x, z)
            above = y - water
            wet = 1.0 - min(max(above / WET, 0.0), 1.0)
            grass = (0.47, 0.55, 0.27) if rng.random() < 0.6 else (0.40, 0.50, 0.24)
            mud = (0.36, 0.31, 0.22) if above > 0 else (0.27, 0.26, 0.18)
            col = tuple(g + (m - g) * wet for g, m in zip(grass, mud))
            # Towards its edges (the marsh's bounds and the dry land rising out of it) the
            # cover fades out over the ground beyond: its end follows the lie of the land,
            # not the cells it is made of.
            fade = smoothstep(1.28, 1.0, _inside(x, z)) * smoothstep(DRY, DRY - FADE, y)
            index[i, j] = len(verts)
            verts.append((x, y + LIFT, z, col, fade))
        return index[i, j]
    for j in range(j0, j1):
        for i in range(i0, i1):
            x, z = T.ORIGIN[0] + i * cx, T.ORIGIN[2] + j * cz
            if not _in_marsh(x + cx / 2, z + cz / 2, 1.3):
                continue
            corners = [(i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)]
            hs = [hf.sample(T.ORIGIN[0] + a * cx, T.ORIGIN[2] + b * cz) for a, b in corners]
            if max(hs) < water - SHALLOWS or min(hs) > DRY:
                continue  # under open water, or up on the dry land around the marsh
            a, b, c, d = (vertex(*p) for p in corners)
            tris += [(a, c, b), (b, c, d)]
    os.makedirs(os.path.join(assets, "meshes"), exist_ok=True)
    with open(os.path.join(assets, MESH), "w") as f:
        f.write("# The marsh's wet grass and mud, written by tools/gen_world.py; do not edit.\n# v x y z r g b a\n")
        for x, y, z, (r, g, b), a in verts:
            f.write("v %.2f %.3f %.2f %.3f %.3f %.3f %.3f\n" % (x, y, z, r, g, b, a))
        for a, b, c in tris:
            # faces up (+y) seen from above, as the water's
            f.write("f %d %d %d\n" % (a + 1, b + 1, c + 1))
    return len(tris)


def objects(hf, keep_clear):
    """The cover and what grows on the islets; `keep_clear` are (x, z, radius) left bare
    (the start pad, the runners and the animals)."""
    rng = random.Random("marsh")
    water = _water()
    # drawn blended (its alpha just under 1), so its faded edges show the ground beneath
    out = [P.obj("MarshCover", behaviours=[P.mesh(MESH, "#fffffffe", castShadows=False)])]
    x0, z0, x1, z1 = _area()

    def free(x, z):
        return all(math.hypot(x - a, z - b) > r for a, b, r in keep_clear)
    reeds, pads, snags = [], [], []
    for _ in range(2600):
        x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
        if not _in_marsh(x, z) or not free(x, z):
            continue
        y = hf.sample(x, z)
        above = y - water
        if 0.02 < above < 0.45 and len(reeds) < 170:
            # reeds on the islets' wet edges, leaning a little each their own way
            kids = []
            for k in range(rng.randint(3, 5)):
                h = rng.uniform(1.3, 2.4)
                a, r = rng.uniform(0, math.tau), rng.uniform(0, 0.7)
                kids.append(P.part("Reed%d" % (k + 1), "box", rng.choice(REEDS),
                                   (math.cos(a) * r, h / 2, math.sin(a) * r), (0.09, h, 0.09),
                                   rot=(rng.uniform(-12, 12), 0, rng.uniform(-12, 12)), castShadows=False))
            if rng.random() < 0.5:
                kids.append(P.part("Cattail", "capsule", "#5a3b22", (0, 2.2, 0), (0.18, 0.5, 0.18), castShadows=False))
            reeds.append(P.obj("Reeds", pos=(x, y - 0.05, z), children=kids))
        elif -0.6 < above < -0.15 and len(pads) < 60:
            pads.append(P.part("LilyPad", "cylinder", rng.choice(["#4f8a3a", "#5e9a44"]), (x, water + 0.03, z),
                               (rng.uniform(0.8, 1.6), 0.03, rng.uniform(0.8, 1.6)), castShadows=False))
        elif 0.45 < above < 1.0 and len(snags) < 9:
            # dead trees, bleached, a few bare branches
            h = rng.uniform(4, 7)
            kids = [P.part("Trunk", "cylinder", "#8d8172", (0, h / 2, 0), (0.35, h, 0.35))]
            for k in range(3):
                by = h * rng.uniform(0.45, 0.85)
                yaw = rng.uniform(0, 360)
                kids.append(P.obj("Branch%d" % (k + 1), pos=(0, by, 0), rot=(0, yaw, rng.uniform(35, 60)), children=[
                    P.part("Mesh", "cylinder", "#8d8172", (0, 0.9, 0), (0.16, 1.8, 0.16))]))
            snags.append(P.obj("DeadTree", pos=(x, y - 0.1, z), children=kids))
    out.append(P.obj("MarshPlants", children=reeds + pads + snags))
    return out
