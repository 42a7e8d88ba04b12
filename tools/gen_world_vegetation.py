# SPDX-License-Identifier: MIT
"""More and varied vegetation across the island: round broadleaf trees, slim birches,
bushes in clumps and grey boulders on the slopes, set on dry land away from the pads,
the landing spots, the roads, the buildings and the pick-ups. Decoration only: no
colliders, and its own random stream, so the rest of the world is laid out as before.
"""
import math
import random

import gen_world_terrain as T
import world_roads

LEAVES = ["#4f9a3a", "#5fae45", "#3f8a36", "#6bb04a", "#8bbd4d"]
ROCK = ["#8d8a84", "#9a968e", "#7b7872"]


def extra(W, hf, blocked, pickups):
    rng = random.Random("vegetation")
    roads = world_roads.centre_points()
    keep_clear = [(s[0], s[2], 32) for s in T.STARTS] + [(x, z, 24) for v in T.LANDING_SPOTS.values() for x, z in v]
    keep_clear += [(x, z, 14) for x, z in pickups]

    def free(x, z):
        if any(math.hypot(x - a, z - b) < r for a, b, r in keep_clear):
            return False
        if any(abs(x - a) < 9 and abs(z - b) < 9 for a, b in roads):
            return False
        return not blocked(x, z, margin=5)

    def part(name, kind, color, pos, scale, rot=None):
        return W.part(name, kind, color, pos, scale, rot=rot)

    def broadleaf(x, y, z, s):
        c = rng.choice(LEAVES)
        return W.obj("Broadleaf", pos=(x, y, z), scale=(s, s, s), rot=(0, rng.uniform(0, 360), 0), children=[
            part("Trunk", "cylinder", "#6b4a2b", (0, 1.4, 0), (0.45, 2.8, 0.45)),
            part("Crown", "sphere", c, (0, 4.1, 0), (3.6, 3.0, 3.6)),
            part("Top", "sphere", c, (0.5, 5.2, 0.3), (2.2, 1.9, 2.2))])

    def birch(x, y, z, s):
        return W.obj("Birch", pos=(x, y, z), scale=(s, s, s), children=[
            part("Trunk", "cylinder", "#ecebe4", (0, 2.2, 0), (0.3, 4.4, 0.3)),
            part("Crown", "capsule", rng.choice(LEAVES[3:]), (0, 5.0, 0), (1.8, 4.2, 1.8))])

    def bushes(x, y, z):
        kids = []
        for i in range(rng.randint(2, 3)):
            a, r = rng.uniform(0, math.tau), rng.uniform(0, 1.6)
            s = rng.uniform(0.9, 1.6)
            kids.append(part("Bush%d" % i, "sphere", rng.choice(LEAVES), (math.cos(a) * r, s * 0.35, math.sin(a) * r),
                             (s * 1.4, s, s * 1.4)))
        return W.obj("Bushes", pos=(x, y, z), children=kids)

    def boulder(x, y, z):
        s = rng.uniform(1.2, 3.2)
        return W.obj("Boulder", pos=(x, y, z), rot=(rng.uniform(-12, 12), rng.uniform(0, 360), rng.uniform(-12, 12)),
                     children=[part("Stone", "sphere", rng.choice(ROCK), (0, s * 0.25, 0), (s * 1.3, s * 0.8, s))])

    out = []
    x0, z0 = T.ORIGIN[0] + 60, T.ORIGIN[2] + 60
    x1, z1 = T.ORIGIN[0] + T.SIZE[0] - 60, T.ORIGIN[2] + T.SIZE[2] - 60
    cell = 30.0
    z = z0
    while z < z1:
        x = x0
        while x < x1:
            px, pz = x + rng.uniform(0, cell), z + rng.uniform(0, cell)
            roll = rng.random()
            x += cell
            y = hf.sample(px, pz)
            if y < T.SEA_LEVEL + 1.8 or roll > 0.5 or not free(px, pz):
                continue
            n = _slope(hf, px, pz)
            if n > 0.45 or y > 42:
                if roll < 0.3:
                    out.append(boulder(px, y - 0.3, pz))
            elif roll < 0.22:
                out.append(broadleaf(px, y - 0.2, pz, rng.uniform(0.8, 1.35)))
            elif roll < 0.32:
                out.append(birch(px, y - 0.2, pz, rng.uniform(0.8, 1.2)))
            elif roll < 0.45:
                out.append(bushes(px, y - 0.1, pz))
            elif n > 0.2:
                out.append(boulder(px, y - 0.3, pz))
        z += cell
    return [W.obj("Vegetation", children=out)]


def _slope(hf, x, z, d=3.0):
    gx = (hf.sample(x + d, z) - hf.sample(x - d, z)) / (2 * d)
    gz = (hf.sample(x, z + d) - hf.sample(x, z - d)) / (2 * d)
    return 1 - 1 / math.sqrt(1 + gx * gx + gz * gz)


def pickup_spots(objects):
    """(x, z) of every pick-up in the level sets (they sit at the top of their set)."""
    out = []

    def walk(o, ox=0.0, oz=0.0):
        p = o.get("position", [0, 0, 0])
        x, z = ox + p[0], oz + p[2]
        if o.get("tag") in ("Men", "Animal") or o.get("template") in ("Men", "Cow", "Sheep", "Goat"):
            out.append((x, z))
        for c in o.get("children", []):
            walk(c, x, z)
    for o in objects:
        walk(o)
    return out
