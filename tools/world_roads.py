# SPDX-License-Identifier: MIT
"""The road network of the island: a loop round the harbour city with a cross street,
and a highway from the city over the plateau to the valley and on to the town.

The same description gives the drawn roads and the RoadNetwork that the traffic drives
(nodes on the centre line, a little above the ground, joined by two-way links).
Called by gen_world.py.
"""
import math

import gen_world_terrain as T

ROAD_WIDTH = 7.0
STEP = 12.0  # spacing of the network's nodes along a road
LIFT = 0.15  # the centre line above the ground

# The city loop (clockwise seen from above) and its cross street, the highway.
CITY_LOOP = [(478, -305), (672, -305), (672, -398), (478, -398)]
CROSS = [(545, -305), (545, -398)]
HIGHWAY = [(672, -305), (700, -200), (690, -80), (640, 20), (612, 120), (640, 215), (700, 300), (760, 380),
           (800, 435), (940, 435)]


def r3(v):
    return [round(float(c), 3) for c in v]


def _round_corners(pts, radius, closed):
    """Corners cut by a few points on an arc, so that a car turns through them."""
    out = []
    n = len(pts)
    for i in range(n):
        p = pts[i]
        if not closed and (i == 0 or i == n - 1):
            out.append(p)
            continue
        a, c = pts[(i - 1) % n], pts[(i + 1) % n]
        da = (a[0] - p[0], a[1] - p[1])
        dc = (c[0] - p[0], c[1] - p[1])
        la, lc = math.hypot(*da), math.hypot(*dc)
        r = min(radius, la / 3, lc / 3)
        p0 = (p[0] + da[0] / la * r, p[1] + da[1] / la * r)
        p2 = (p[0] + dc[0] / lc * r, p[1] + dc[1] / lc * r)
        for k in range(4):
            t = k / 3
            x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p[0] + t * t * p2[0]
            z = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p[1] + t * t * p2[1]
            out.append((x, z))
    return out


def _subdivide(pts, closed):
    out = []
    n = len(pts)
    for i in range(n if closed else n - 1):
        a, b = pts[i], pts[(i + 1) % n]
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        k = max(1, int(round(d / STEP)))
        for j in range(k):
            out.append((a[0] + (b[0] - a[0]) * j / k, a[1] + (b[1] - a[1]) * j / k))
    if not closed:
        out.append(pts[-1])
    return out


class Network:
    def __init__(self, hf):
        self.hf = hf
        self.nodes = []
        self.links = []

    def node(self, x, z):
        for i, (nx, _, nz) in enumerate(self.nodes):
            if math.hypot(nx - x, nz - z) < 2.0:
                return i
        self.nodes.append((x, self.hf.sample(x, z) + LIFT, z))
        return len(self.nodes) - 1

    def road(self, pts, closed):
        pts = _subdivide(_round_corners(pts, 14, closed) if len(pts) > 2 else pts, closed)
        ids = [self.node(x, z) for x, z in pts]
        if not closed:
            # a road that starts or ends on another one joins it at its nearest node
            for end in (0, -1):
                x, z = pts[end]
                others = [i for i in range(len(self.nodes)) if i not in ids]
                if others:
                    j = min(others, key=lambda i: math.hypot(self.nodes[i][0] - x, self.nodes[i][2] - z))
                    if math.hypot(self.nodes[j][0] - x, self.nodes[j][2] - z) < 15:
                        ids[end] = j
        for i in range(len(ids) if closed else len(ids) - 1):
            a, b = ids[i], ids[(i + 1) % len(ids)]
            if a != b and [a, b] not in self.links and [b, a] not in self.links:
                self.links.append([a, b])
        return ids

    def nearest(self, x, z):
        return min(range(len(self.nodes)), key=lambda i: math.hypot(self.nodes[i][0] - x, self.nodes[i][2] - z))


def network(hf):
    net = Network(hf)
    net.road(CITY_LOOP, True)
    # the cross street and the highway start on the loop itself: they share its nodes
    cross = [(x, z) for x, z in CROSS]
    net.road(cross, False)
    net.road(HIGHWAY, False)
    return net


def city_loop_links(net):
    """(from, to) of the links round the city, in driving order, for placing cars."""
    loop = _subdivide(_round_corners(CITY_LOOP, 14, True), True)
    ids = [net.node(x, z) for x, z in loop]
    return [(ids[i], ids[(i + 1) % len(ids)]) for i in range(len(ids))]


def centre_points(spacing=6.0):
    """(x, z) every `spacing` metres or so along the roads' centre lines, for whatever must
    keep off the roads."""
    pts = []
    for road, closed in ((CITY_LOOP, True), (CROSS, False), (HIGHWAY, False)):
        n = len(road)
        for i in range(n if closed else n - 1):
            (ax, az), (bx, bz) = road[i], road[(i + 1) % n]
            steps = max(1, int(math.hypot(bx - ax, bz - az) / spacing))
            pts += [(ax + (bx - ax) * k / steps, az + (bz - az) * k / steps) for k in range(steps + 1)]
    return pts


def _part(name, kind, color, pos, scale, rot):
    return {"name": name, "position": r3(pos), "rotation": r3(rot), "scale": r3(scale),
            "behaviours": [{"class": "MeshRenderer", "fields": {"mesh": kind, "color": color, "castShadows": False}}]}


def roads_object(hf):
    """The scenery root "Roads": the drawn surface and the network the traffic uses."""
    net = network(hf)
    parts = []
    for i, (a, b) in enumerate(net.links):
        ax, ay, az = net.nodes[a]
        bx, by, bz = net.nodes[b]
        flat = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        pitch = -math.degrees(math.atan2(by - ay, flat))
        mid = ((ax + bx) / 2, (ay + by) / 2 - 0.12, (az + bz) / 2)
        parts.append(_part("Road%d" % i, "box", "#3d4045", mid, (ROAD_WIDTH, 0.3, flat + 1.2), (pitch, yaw, 0)))
        if i % 2 == 0:
            parts.append(_part("Line%d" % i, "box", "#f3f0e6", (mid[0], mid[1] + 0.16, mid[2]), (0.25, 0.02, flat * 0.45),
                               (pitch, yaw, 0)))
    return {"name": "Roads", "behaviours": [{"class": "RoadNetwork", "fields": {
        "nodes": [r3(n) for n in net.nodes], "links": [c for l in net.links for c in l], "speedLimit": 11,
        "junctionSpeed": 4.5, "laneOffset": 1.75}}], "children": parts}
