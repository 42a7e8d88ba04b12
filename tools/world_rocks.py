# SPDX-License-Identifier: MIT
"""Low-poly rocks for the world: a few boulder shapes written as asset meshes
(assets/meshes/rock_N.obj), and the rock formations built from them: a crag of several
rocks round a collider's box, a cliff face, a sea stack, a cairn.

Each rock is a subdivided octahedron, pushed in and out by its own random stream and
flattened a little at its foot, within the unit box the engine's primitives fill, so a
part's scale is its size. Its vertices carry their colour (weathered lighter on top,
darker at the foot); a part's own colour tints it. Called by gen_world.py and the level
set modules.
"""
import math
import os
import random

import world_parts as P

SHAPES = 4
MESH = "meshes/rock_%d.obj"
GREYS = ["#b9b2a8", "#a59d92", "#c4bdb1", "#9c968d"]


def _rock(seed):
    rng = random.Random("rock%d" % seed)
    verts = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    faces = [(0, 2, 4), (4, 2, 1), (1, 2, 5), (5, 2, 0), (4, 3, 0), (1, 3, 4), (5, 3, 1), (0, 3, 5)]
    mid = {}

    def middle(a, b):
        key = (min(a, b), max(a, b))
        if key not in mid:
            p = [(verts[a][k] + verts[b][k]) / 2 for k in range(3)]
            n = math.sqrt(sum(c * c for c in p))
            verts.append(tuple(c / n for c in p))
            mid[key] = len(verts) - 1
        return mid[key]
    for _ in range(1):  # 32 faces: a few broad facets read as rock, and keep the frame light
        out = []
        for a, b, c in faces:
            ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
            out += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
        faces = out
        mid.clear()
    # a few broad facets: random planes cut the blob, as a weathered stone breaks
    cuts = []
    for _ in range(5):
        d = [rng.gauss(0, 1) for _ in range(3)]
        n = math.sqrt(sum(c * c for c in d))
        cuts.append((tuple(c / n for c in d), rng.uniform(0.7, 0.9)))
    shaped = []
    for v in verts:
        r = rng.uniform(0.86, 1.08)
        p = [c * r for c in v]
        for n, off in cuts:
            dot = sum(p[k] * n[k] for k in range(3))
            if dot > off:
                p = [p[k] - n[k] * (dot - off) for k in range(3)]
        if p[1] < -0.55:
            p[1] = -0.55 - (p[1] + 0.55) * 0.2  # a flatter foot to stand on
        shaped.append(p)
    lo = [min(p[k] for p in shaped) for k in range(3)]
    hi = [max(p[k] for p in shaped) for k in range(3)]
    unit = [[(p[k] - (lo[k] + hi[k]) / 2) / (hi[k] - lo[k]) for k in range(3)] for p in shaped]
    lines = ["# A rock of the world, written by tools/gen_world.py; do not edit.", "# v x y z r g b"]
    for x, y, z in unit:
        shade = 0.78 + 0.3 * (y + 0.5) + rng.uniform(-0.05, 0.05)
        lines.append("v %.4f %.4f %.4f %.3f %.3f %.3f" % (x, y, z, min(shade, 1.0), min(shade * 0.98, 1.0),
                                                       min(shade * 0.95, 1.0)))
    for a, b, c in faces:
        lines.append("f %d %d %d" % (a + 1, b + 1, c + 1))
    return "\n".join(lines) + "\n", len(faces)


def write(assets):
    os.makedirs(os.path.join(assets, "meshes"), exist_ok=True)
    for i in range(SHAPES):
        text, _ = _rock(i + 1)
        with open(os.path.join(assets, MESH % (i + 1)), "w") as f:
            f.write(text)


def rock(name, pos, size, rng, color=None, rot=None, shape=None):
    """One rock part: `size` is its box, `rot` its turn (a random yaw by default)."""
    shape = shape or rng.randint(1, SHAPES)
    return P.part(name, MESH % shape, color or rng.choice(GREYS), pos, size,
                  rot=rot if rot is not None else (rng.uniform(-6, 6), rng.uniform(0, 360), rng.uniform(-6, 6)))


def crag(size, rng, color=None, inner=None):
    """Rocks that fill a box `size` (centred at x, z 0, from y 0 up), a little ragged at
    its faces, for a solid whose collider is that box. With `inner` (a local axis and its
    sign, e.g. (0, 1)), the face towards the flight stays flush with the box: nothing
    stands out into the way."""
    w, h, d = size
    kids = []
    cols = max(1, int(round(w / 7)))
    rows = max(1, int(round(h / 9)))
    deep = max(1, int(round(d / 7)))
    n = 0
    for i in range(cols):
        for j in range(rows):
            for k in range(deep):
                cx = -w / 2 + (i + 0.5) * w / cols
                cy = (j + 0.5) * h / rows
                cz = -d / 2 + (k + 0.5) * d / deep
                sx, sy, sz = w / cols * rng.uniform(1.15, 1.45), h / rows * rng.uniform(1.2, 1.5), \
                    d / deep * rng.uniform(1.15, 1.45)
                if j == rows - 1:
                    sy *= rng.uniform(0.9, 1.2)  # a broken skyline
                if inner is not None:
                    axis, sign = inner
                    c, s = [cx, cy, cz], [sx, sy, sz]
                    half = [w, h, d][axis] / 2
                    # keep this rock's face on the inner side at the box's face
                    edge = c[axis] + sign * s[axis] / 2
                    if sign * edge > half:
                        c[axis] -= sign * (sign * edge - half)
                    cx, cy, cz = c
                n += 1
                kids.append(rock("Rock%d" % n, (cx, cy, cz), (sx, sy, sz), rng, color=color,
                                 rot=(0, rng.choice([0, 90, 180, 270]) + rng.uniform(-4, 4), 0)))
    return kids


def cairn(name, pos, rng, height=1.6):
    """A pile of stones that marks a way or a ledge."""
    kids, y, s = [], 0.0, 1.0
    for i in range(4):
        h = s * height / 2.6
        kids.append(rock("Stone%d" % (i + 1), (rng.uniform(-0.05, 0.05) * s, y + h / 2, 0), (s, h, s * 0.9), rng))
        y += h * 0.85
        s *= 0.72
    return P.obj(name, pos=pos, children=kids)
