# SPDX-License-Identifier: MIT
"""The island world's heightfield: one terrain for every level.

Heights come from control points (the start positions and the regions of the world
brief) blended by inverse distance, rolled a little by smooth noise, carved by the
river and the marsh channels, sunk below the sea outside the coast, and flattened
under each landing pad so the craft starts on level ground.
"""
import math
import struct

import level_data

# Terrain placement (world units): x -250..1200, z -550..700, y -20..70.
ORIGIN = (-250.0, -20.0, -550.0)
SIZE = (1450.0, 90.0, 1250.0)
RES = 513

SEA_LEVEL = -10.5
SEABED = -19.0

# Start positions of the ten levels (x, y, z), from tools/levels.json; the pad top under
# each stands PAD_CLEAR below.
STARTS = level_data.STARTS
PAD_CLEAR = 1.27  # the craft's pivot stands this far above its skids
PAD_HEIGHT = 0.3
PAD_RADIUS = 7.0


def pad_top(i):
    return STARTS[i][1] - PAD_CLEAR


# Landing spots (x, z) of the levels that are won or counted by landing, by level.
LANDING_SPOTS = level_data.LANDING_SPOTS
SPOT_RADIUS = 6.0


# (x, z, ground height): the shape of the regions.
CONTROL = [
    # central valley: farmland
    (580, 166, 11.5), (470, 150, 9.0), (660, 250, 12.5), (700, 100, 13.0), (520, 240, 11.0),
    (620, 60, 12.0), (400, 220, 9.0), (380, 60, 7.0),
    # west coast and marsh
    (25, 23, -0.8), (60, 80, 1.5), (-57, 155, -9.4), (-90, 200, -9.5), (-20, 140, -9.0),
    (-18, -158, -4.6), (40, -120, -1.0), (-60, -100, -6.0),
    # cliffs south of the beach
    (10, -235, 26.0), (80, -215, 24.0), (-60, -230, 20.0), (140, -260, 28.0),
    # north hills and the pass
    (262, 489, 18.7), (231, 512, 17.8), (180, 440, 40.0), (330, 560, 46.0), (350, 450, 36.0),
    (150, 560, 44.0), (250, 600, 38.0), (420, 520, 30.0), (300, 380, 22.0),
    # north-east town
    (854, 503, 6.8), (780, 450, 7.5), (920, 560, 6.0), (820, 580, 6.5), (960, 470, 8.0),
    # east plateau and the base
    (848, -88, 15.6), (950, 0, 19.0), (900, -200, 21.0), (780, -40, 17.0), (1009, 104, 12.2),
    (1060, 160, 12.5), (1080, 40, 14.0), (960, 220, 10.0),
    # south harbour city
    (574, -378, 0.3), (500, -330, 1.0), (660, -340, 1.2), (600, -300, 2.0), (450, -380, 0.5),
    # fillers
    (300, 200, 8.0), (300, -100, 10.0), (700, -150, 14.0), (450, 350, 15.0), (620, 450, 20.0),
    (120, 300, 4.0), (200, -20, 4.0), (450, -200, 8.0), (750, 320, 12.0), (1000, 350, 9.0),
    (150, -300, 14.0), (350, -300, 6.0), (800, -280, 8.0),
]

# The river, from the central valley to the west coast, with its water level.
RIVER = [
    (530, 140, 7.2), (440, 105, 5.6), (340, 80, 3.8), (240, 55, 1.8), (150, 25, -0.5),
    (80, -5, -2.6), (20, -20, -4.4), (-60, -30, -7.0), (-150, -35, SEA_LEVEL), (-230, -40, SEA_LEVEL),
]
RIVER_HALF_WIDTH = 11.0
RIVER_BANK = 26.0

# How the renderer colours the ground: beach just above the sea, fields in the lowland,
# rock on the steep faces.
GROUND_LOOK = {"groundShading": True, "waterLevel": SEA_LEVEL, "beachTop": SEA_LEVEL + 2.2, "fieldTop": 16.0,
               "rockSlope": 0.34}

MARSH = (-70.0, 160.0, 95.0, 80.0)  # centre x, z, half sizes: channels between islets


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def noise(x, z):
    return (math.sin(x * 0.021 + 1.3) * math.cos(z * 0.017 - 0.4) * 1.6
            + math.sin(x * 0.053 + z * 0.041) * 0.7
            + math.cos(x * 0.11 - z * 0.097 + 2.0) * 0.25)


def coast_mask(x, z):
    wob = 22 * math.sin(z * 0.013) + 14 * math.sin(x * 0.021 + 1.0)
    d = min(x - (-135 + wob), 1110 + wob - x, z - (-445 + wob * 0.6), 615 + wob * 0.8 - z)
    return smoothstep(-20, 45, d)


def seg_dist(px, pz, ax, az, bx, bz):
    vx, vz = bx - ax, bz - az
    L2 = vx * vx + vz * vz
    t = 0 if L2 == 0 else max(0.0, min(1.0, ((px - ax) * vx + (pz - az) * vz) / L2))
    cx, cz = ax + vx * t, az + vz * t
    return math.hypot(px - cx, pz - cz), t


def river_info(x, z):
    best = (1e9, 0.0)
    for i in range(len(RIVER) - 1):
        a, b = RIVER[i], RIVER[i + 1]
        d, t = seg_dist(x, z, a[0], a[1], b[0], b[1])
        if d < best[0]:
            best = (d, a[2] + (b[2] - a[2]) * t)
    return best


def base_height(x, z):
    num = den = 0.0
    for cx, cz, h in CONTROL:
        d2 = (x - cx) ** 2 + (z - cz) ** 2 + 400.0
        w = 1.0 / (d2 * d2)
        num += w * h
        den += w
    return num / den


# Where a road runs across a slope, the ground under it is cut level with its centre line
# (the south side of the harbour city's loop and its corner): the road lies on the ground
# there instead of half sunk into the hill.
ROAD_BEDS = [((478.0, -398.0), (672.0, -398.0)), ((672.0, -398.0), (672.0, -372.0)), ((656.0, -398.0), (672.0, -382.0))]
ROAD_BED_HALF, ROAD_BED_EDGE = 5.0, 11.0


# The coastal cliffs: a rock face along this line (from out in the sea west to east, then north up the flank
# of the hill east of the beach) with the beach at its foot on its north and west side;
# the land behind it, where level 9's first two ledges stand, keeps its height.
CLIFF = [(-175.0, -200.0), (-118.0, -204.0), (-80.0, -210.0), (-45.0, -209.0), (0.0, -200.0), (30.0, -194.0), (55.0, -189.0),
         (63.0, -172.0), (60.0, -150.0), (52.0, -128.0)]
CLIFF_FOOT = -8.6   # the beach below: low enough to lie in the sand's band, two metres over the sea
CLIFF_FACE = 7.0    # the width of the face, from its top to its foot
CLIFF_BEACH = 40.0  # how far out the beach runs level before the land rises as it was
# The beach is open to the sea on its west: from SHORE_TOP westwards the sand falls gently
# under the water and on to the seabed, so the sea laps it and the cliff stands as the
# land's edge instead of the south wall of a pit. The cut reaches north from the cliff to
# SHORE_NORTH, fading out over SHORE_FADE there and east of SHORE_TOP.
SHORE_TOP, SHORE_OUT = -98.0, -185.0
SHORE_NORTH, SHORE_FADE = -150.0, 30.0


def _cliff(h, x, z):
    if not (-200 < x < 95 and -240 < z < -100):
        return h
    best, side, along = 1e9, 0.0, 0.0
    total = 0.0
    for (ax, az), (bx, bz) in zip(CLIFF, CLIFF[1:]):
        d, t = seg_dist(x, z, ax, az, bx, bz)
        if d < best:
            # the beach lies to the left of the line's direction
            cross = (bx - ax) * (z - az) - (bz - az) * (x - ax)
            best, side, along = d, (1.0 if cross > 0 else -1.0), total + t * math.hypot(bx - ax, bz - az)
        total += math.hypot(bx - ax, bz - az)
    u = best * side
    if u < -2:
        return h
    # the face fades out at the line's two ends, the western one out at sea
    ends = smoothstep(0, 30, along) * smoothstep(total, total - 30, along)
    beach = min(h, CLIFF_FOOT + (h - CLIFF_FOOT) * smoothstep(CLIFF_BEACH - 15, CLIFF_BEACH + 10, u))
    beach = h + (beach - h) * ends
    # the open shore, down to the cliff's foot, where the headland meets the sea
    shore = min(h, CLIFF_FOOT + (SEABED - CLIFF_FOOT) * smoothstep(SHORE_TOP, SHORE_OUT, x))
    reach = smoothstep(SHORE_TOP + SHORE_FADE, SHORE_TOP, x) * smoothstep(SHORE_NORTH + SHORE_FADE, SHORE_NORTH, z)
    beach = min(beach, h + (shore - h) * reach)
    return h + (beach - h) * smoothstep(-2, CLIFF_FACE, u)


def height(x, z):
    # The landing spots are levelled before the cliffs are cut, so that a ledge at the top
    # of the face keeps its drop instead of filling it in; the start pads last of all.
    return _flattened_starts(_road_beds(_cliff(_flattened_spots(shaped_height(x, z), x, z), x, z), x, z), x, z)


def _road_beds(h, x, z):
    for (ax, az), (bx, bz) in ROAD_BEDS:
        if not (min(ax, bx) - ROAD_BED_EDGE < x < max(ax, bx) + ROAD_BED_EDGE
                and min(az, bz) - ROAD_BED_EDGE < z < max(az, bz) + ROAD_BED_EDGE):
            continue
        d, t = seg_dist(x, z, ax, az, bx, bz)
        if d < ROAD_BED_EDGE:
            bed = shaped_height(ax + (bx - ax) * t, az + (bz - az) * t)
            k = smoothstep(ROAD_BED_HALF, ROAD_BED_EDGE, d)
            h = bed + (h - bed) * k
    return h


def shaped_height(x, z):
    """The land as the regions, the river, the marsh and the coast shape it."""
    h = base_height(x, z) + noise(x, z)
    # the marsh: islets between shallow channels
    mx, mz, hx, hz = MARSH
    inside = max(abs(x - mx) / hx, abs(z - mz) / hz)
    if inside < 1.3:
        k = 1 - smoothstep(0.9, 1.3, inside)
        marsh = SEA_LEVEL + 0.15 + 0.9 * math.sin(x * 0.09) * math.sin(z * 0.08 + 0.7)
        h = h + (marsh - h) * k
    d, level = river_info(x, z)
    if d < RIVER_BANK:
        bed = level - 2.2
        k = smoothstep(RIVER_HALF_WIDTH, RIVER_BANK, d)
        if h > bed:
            h = bed + (h - bed) * k
    m = coast_mask(x, z)
    return SEABED + (h - SEABED) * m


def _flattened_starts(h, x, z):
    for i, (sx, sy, sz) in enumerate(STARTS):
        d = math.hypot(x - sx, z - sz)
        if d < PAD_RADIUS * 3.2:
            ground = pad_top(i) - PAD_HEIGHT + 0.05
            k = smoothstep(PAD_RADIUS * 1.3, PAD_RADIUS * 3.2, d)
            h = ground + (h - ground) * k
    return h


def _flattened_spots(h, x, z):
    for spots in LANDING_SPOTS.values():
        for sx, sz in spots:
            d = math.hypot(x - sx, z - sz)
            if d < SPOT_RADIUS * 3:
                ground = spot_ground(sx, sz)
                k = smoothstep(SPOT_RADIUS * 1.3, SPOT_RADIUS * 3, d)
                h = ground + (h - ground) * k
    return h


_spot_cache = {}


def spot_ground(sx, sz):
    """Ground under a landing spot: the shaped land there, before any flattening."""
    key = (sx, sz)
    if key not in _spot_cache:
        h = base_height(sx, sz) + noise(sx, sz)
        _spot_cache[key] = SEABED + (h - SEABED) * coast_mask(sx, sz)
    return _spot_cache[key]


class Heightfield:
    def __init__(self):
        self.h = [0.0] * (RES * RES)
        for j in range(RES):
            z = ORIGIN[2] + SIZE[2] * j / (RES - 1)
            for i in range(RES):
                x = ORIGIN[0] + SIZE[0] * i / (RES - 1)
                self.h[j * RES + i] = height(x, z)
        self.q = [min(65535, max(0, int(round((v - ORIGIN[1]) / SIZE[1] * 65535)))) for v in self.h]

    def sample(self, x, z):
        """World y of the stored (quantised) surface, bilinear as the engine samples it."""
        fx = (x - ORIGIN[0]) / SIZE[0] * (RES - 1)
        fz = (z - ORIGIN[2]) / SIZE[2] * (RES - 1)
        fx = min(max(fx, 0.0), RES - 1.0)
        fz = min(max(fz, 0.0), RES - 1.0)
        x0, z0 = min(int(fx), RES - 2), min(int(fz), RES - 2)
        tx, tz = fx - x0, fz - z0

        def at(i, j):
            return self.q[j * RES + i] / 65535.0 * SIZE[1] + ORIGIN[1]
        a, b = at(x0, z0), at(x0 + 1, z0)
        c, d = at(x0, z0 + 1), at(x0 + 1, z0 + 1)
        return (a * (1 - tx) + b * tx) * (1 - tz) + (c * (1 - tx) + d * tx) * tz

    def write(self, path):
        with open(path, "wb") as f:
            f.write(struct.pack("<%dH" % len(self.q), *self.q))
