# SPDX-License-Identifier: MIT
"""The world's water: one continuous surface for the sea, the marsh channels and the river,
and the triggers that the craft touches.

The surface is a mesh (assets/terrain/water.obj) made from the terrain: a grid over the
island where the ground lies below the water level, the sea's own level everywhere but
along the river, where the surface follows the river down to the sea and meets it
without a step. Each vertex carries its shore in its alpha (1 in open water, down to 0
where the water meets the bank, by the depth over the ground there), which the renderer
turns into shallows, a soft bank and a foam line. Open water is drawn in coarse fans and
only the banks in the fine grid; the fans take every fine vertex on their border, so
the surface has no T-junction that a wave could open into a crack. Beyond the island
the open sea reaches out to the horizon in a ring of fans around the grid.

The triggers stay what they were: the sea, the marsh and one box per stretch of the
river, tagged "Water" on the Water layer, now without a surface of their own.
"""
import math

import gen_world_terrain as T

MESH = "terrain/water.obj"
SURFACE_NAME = "WaterSurface"
STEP = 2          # terrain samples per cell of the fine grid
BLOCK = 8         # fine cells per side of a block of open water
FULL_DEPTH = 1.6  # water this deep or deeper is open water (the river's middle is 1.6)
RIVER_DROP = 0.6  # the river's surface below its level line, as its triggers stand
SEA_REACH = ((-825.0, -1125.0), (1775.0, 1275.0))  # the open sea, out to the horizon


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def level_at(x, z):
    """The water surface's height: the sea's, or along the river its own down to the sea.

    Across the river's outer bank the surface eases from the river's level to the sea's,
    under the ground there: the banks rise above both."""
    d, river = T.river_info(x, z)
    river = max(river - RIVER_DROP, T.SEA_LEVEL)
    k = 1.0 - smoothstep(T.RIVER_BANK - 4.0, T.RIVER_BANK + 6.0, d)
    return T.SEA_LEVEL + (river - T.SEA_LEVEL) * k


def shore_at(depth):
    return smoothstep(0.0, FULL_DEPTH, depth)


class Mesh:
    def __init__(self):
        self.verts = []   # (x, y, z, shore)
        self.index = {}   # grid key -> vertex number
        self.tris = []

    def vertex(self, key, x, y, z, shore):
        v = self.index.get(key)
        if v is None:
            v = self.index[key] = len(self.verts)
            self.verts.append((x, y, z, shore))
        return v

    def tri(self, a, b, c):
        # Faces up (+y) seen from above, so the renderer lights their front side.
        (ax, _, az, _), (bx, _, bz, _), (cx, _, cz, _) = self.verts[a], self.verts[b], self.verts[c]
        up = (cx - ax) * (bz - az) - (cz - az) * (bx - ax)
        self.tris.append((a, b, c) if up > 0 else (a, c, b))

    def write(self, path):
        with open(path, "w") as f:
            f.write("# The world's water surface, written by tools/gen_world.py; do not edit.\n")
            f.write("# v x y z r g b shore\n")
            for x, y, z, s in self.verts:
                f.write("v %.2f %.3f %.2f 1 1 1 %.3f\n" % (x, y, z, s))
            for a, b, c in self.tris:
                f.write("f %d %d %d\n" % (a + 1, b + 1, c + 1))


def build(hf):
    n = (T.RES - 1) // STEP  # fine cells per side
    dx, dz = T.SIZE[0] / n, T.SIZE[2] / n
    x0, z0 = T.ORIGIN[0], T.ORIGIN[2]
    depth = {}
    level = {}
    for j in range(n + 1):
        for i in range(n + 1):
            x, z = x0 + i * dx, z0 + j * dz
            lv = level_at(x, z)
            level[i, j] = lv
            depth[i, j] = lv - hf.sample(x, z)
    m = Mesh()

    def v(i, j):
        return m.vertex((i, j), x0 + i * dx, level[i, j], z0 + j * dz, shore_at(depth[i, j]))

    blocks = n // BLOCK
    for bj in range(blocks):
        for bi in range(blocks):
            i0, j0 = bi * BLOCK, bj * BLOCK
            corners = [(i, j) for j in range(j0, j0 + BLOCK + 1) for i in range(i0, i0 + BLOCK + 1)]
            if all(depth[c] >= FULL_DEPTH for c in corners):
                # Open water: a fan from the block's middle to each vertex of its border.
                ring = ([(i, j0) for i in range(i0, i0 + BLOCK)] + [(i0 + BLOCK, j) for j in range(j0, j0 + BLOCK)] +
                        [(i, j0 + BLOCK) for i in range(i0 + BLOCK, i0, -1)] + [(i0, j) for j in range(j0 + BLOCK, j0, -1)])
                mid = (i0 + BLOCK // 2, j0 + BLOCK // 2)
                c = v(*mid)
                for k in range(len(ring)):
                    m.tri(c, v(*ring[k]), v(*ring[(k + 1) % len(ring)]))
                continue
            for j in range(j0, j0 + BLOCK):
                for i in range(i0, i0 + BLOCK):
                    cell = [(i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)]
                    if all(depth[c] <= 0 for c in cell):
                        continue  # dry ground
                    a, b, c, d = (v(*p) for p in cell)
                    m.tri(a, c, b)
                    m.tri(b, c, d)
    # The open sea beyond the island: a ring of fans from the far corners to every vertex
    # on the grid's border.
    (ox0, oz0), (ox1, oz1) = SEA_REACH
    far = [m.vertex(("far", k), x, T.SEA_LEVEL, z, 1.0)
           for k, (x, z) in enumerate([(ox0, oz0), (ox1, oz0), (ox1, oz1), (ox0, oz1)])]
    sides = [[(i, 0) for i in range(n + 1)], [(n, j) for j in range(n + 1)],
             [(i, n) for i in range(n, -1, -1)], [(0, j) for j in range(n, -1, -1)]]
    for s, side in enumerate(sides):
        a, b = far[s], far[(s + 1) % 4]
        half = len(side) // 2
        for k in range(len(side) - 1):
            m.tri(a if k < half else b, v(*side[k]), v(*side[k + 1]))
        m.tri(a, v(*side[half]), b)
    return m


def objects(W, hf):
    """The drawn surface and the triggers, for the play scene."""
    def trigger(o):
        o["behaviours"] = [b for b in o["behaviours"] if b["class"] != "Water"]
        return o
    out = [W.obj(SURFACE_NAME, tag="Water", layer=W.WATER_LAYER,
                 behaviours=[W.beh("Water", mesh=MESH, waveHeight=0.15, waveLength=14)])]
    out.append(trigger(W.water_plane("Sea", (475, 75), (2600, 2400), T.SEA_LEVEL)))
    out.append(trigger(W.water_plane("Marsh", (T.MARSH[0], T.MARSH[1]), (T.MARSH[2] * 2.2, T.MARSH[3] * 2.2),
                                     T.SEA_LEVEL + 0.02)))
    out += [trigger(o) for o in W.river_segments()]
    return out


def write(hf, path):
    m = build(hf)
    m.write(path)
    return m
