# SPDX-License-Identifier: MIT
"""Windows on the world's buildings: a band of glass along each floor of every wall,
with a sill under it, so houses and city blocks read as buildings from the air."""

GLASS = "#2c4360"
SILL = "#e9e4da"
FLOOR = 3.0  # storey height


def windows(part, w, h, d):
    out = []
    floors = max(1, int((h - 0.8) // FLOOR))
    for f in range(floors):
        y = 1.6 + f * FLOOR + (0.9 if f == 0 else 0)  # the ground floor's band sits above the door
        if y + 0.6 > h - 0.3:
            break
        for side, (cx, cz, sx, sz) in enumerate([(0, d / 2 + 0.03, w - 1.6, 0.06), (0, -d / 2 - 0.03, w - 1.6, 0.06),
                                                 (w / 2 + 0.03, 0, 0.06, d - 1.6), (-w / 2 - 0.03, 0, 0.06, d - 1.6)]):
            if max(sx, sz) <= 0.5:
                continue
            out.append(part("Glass%d_%d" % (f, side), "box", GLASS, (cx, y, cz), (sx, 1.1, sz), castShadows=False))
            out.append(part("Sill%d_%d" % (f, side), "box", SILL, (cx, y - 0.62, cz),
                            (sx + (0.1 if sx > 0.1 else 0.08), 0.12, sz + (0.1 if sz > 0.1 else 0.08)),
                            castShadows=False))
    return out
