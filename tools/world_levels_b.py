# SPDX-License-Identifier: MIT
"""Levels 5, 6 and 8 of the play scene, and what they need besides:

- level 5, harbour city: cars on the city loop (tagged "Traffic", two with sirens),
  pedestrians on the quay who run from the craft, pick-ups on roofs and docks;
- level 6, police pursuit: police cars that chase the craft and deploy "PoliceEnemies"
  gunners, who shoot the health bar down; pick-ups in the town's streets;
- level 8, marsh lowlands: runners on the islets who are the pick-ups, animals on islets.

Also the templates "Projectile" (the gunners' shot) and the scene objects the gunners
use ("BulletHitEffect", "EnemyBulletSound"). Called by gen_world.py.
"""
import math
import random

import gen_world_figures as figures
import gen_world_terrain as T
import level_data
import world_roads as R

from world_parts import GROUND, PICKUP, WATER_LAYER as WATER, Plan, beacon, beh, obj, part, r3  # noqa: F401

LEVELS = (5, 6, 8)  # the levels whose object sets this module builds
# The chasers walk the Ground layer: roads, pads and roofs; ground under more than a metre
# of the sea, the river or a flood is no road, so a chase after a craft over the water
# stops at the shore (the marsh's channels are shallower and stay walkable).
NAV_SETTINGS = {"cellSize": 0.8, "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.6, "agentSlope": 40,
                "walkableLayers": [GROUND], "waterLayers": [WATER], "wadeDepth": 1.0}

rng = random.Random(58)


def glow(name, kind, color, pos, scale, rot=None):
    return part(name, kind, color, pos, scale, rot, emission=True, emissionColor=color, castShadows=False)


# ---------------------------------------------------------------------------------------
# figures: two-bone limbs that the character animator poses and the IK bends

def figure(name, shirt, pants, skin="#f1c27d", pos=(0, 0, 0), extra=None, hair="#3b2a1a", cap=None):
    return figures.figure(name, shirt, pants, skin=skin, pos=pos, extra=extra, hair=hair, cap=cap)


def runner(name, pos, shirt, pants, pickup=True):
    """A person who runs from the craft to one of the level's safe points."""
    kids = [figure("Man1", shirt, pants, skin=rng.choice(["#f1c27d", "#c68642", "#8d5524"]))]
    behs = [beh("NavMeshAgent", speed=3.4, acceleration=10, angularSpeed=540, radius=0.45),
            beh("ChaseDifferentTarget")]
    if pickup:
        kids += [obj("MapIcon", behaviours=[beh("MapIcon", icon="person", color="#ffd21f", size=1)]), beacon("#ffd21f")]
        return obj(name, tag="Men", layer=PICKUP, pos=pos, rot=(0, rng.uniform(0, 360), 0),
                   behaviours=[beh("DropDown"), beh("BoxCollider", size=[1.2, 2.0, 1.0], center=[0, 1.0, 0])] + behs,
                   children=kids)
    return obj(name, pos=pos, rot=(0, rng.uniform(0, 360), 0), behaviours=behs, children=kids)


# ---------------------------------------------------------------------------------------
# cars

def car_body(body, cabin, police=False):
    return figures.car_parts(body, cabin, police)


def siren():
    # tone one on the car, tone two on its child "Siren2"
    return ([beh("AudioSource", clip="siren1", spatialBlend=1, minDistance=15, maxDistance=300, volume=0.7),
             beh("SirenPlay")],
            [obj("Siren2", behaviours=[beh("AudioSource", clip="siren2", spatialBlend=1, minDistance=15,
                                           maxDistance=300, volume=0.7)])])


CAR_COLOURS = [("#e74c3c", "#c0392b"), ("#f1c40f", "#d4ac0d"), ("#3498db", "#2471a3"), ("#ecf0f1", "#bdc3c7"),
               ("#2ecc71", "#239b56"), ("#e67e22", "#ca6f1e"), ("#8e44ad", "#6c3483"), ("#34495e", "#283747")]


def traffic_car(name, link, progress, colours, with_siren=False):
    behs = [beh("Rigidbody", isKinematic=True, useGravity=False, mass=1200),
            beh("BoxCollider", size=[2.0, 1.8, 4.3], center=[0, 0.9, 0]),
            beh("TrafficCar", network="Roads", **{"from": link[0]}, to=link[1], progress=progress,
                maxSpeed=rng.uniform(9, 12)),
            beh("KeepStraight"), beh("ResetCar"),
            beh("AudioSource", clip=rng.choice(["horn", "horn2"]), spatialBlend=1, minDistance=10, maxDistance=200)]
    kids = car_body(*colours, police=with_siren)
    if with_siren:
        sb, sk = siren()
        # the horn stays the first audio source: the siren's tone one goes on a child of its own
        kids.append(obj("Siren", behaviours=sb, children=sk))
    return obj(name, tag="Traffic", behaviours=behs, children=kids)


# ---------------------------------------------------------------------------------------
# helpers

def ground(hf, x, z):
    return hf.sample(x, z)


def roofs(scenery, min_h=7, max_h=17):
    """Tops of the harbour city's blocks: (x, top, z)."""
    out = []
    for o in scenery:
        if o.get("name") != "Block":
            continue
        walls = [c for c in o["children"] if c["name"] == "Walls"][0]
        h = walls["scale"][1]
        if min_h <= h <= max_h:
            out.append((o["position"][0], o["position"][1] + h + 0.3, o["position"][2]))
    return out


def pickup(kind, i, pos):
    return obj("%s%d" % (kind if kind == "Men" else "Animal", i), template=kind, pos=pos, rot=(0, rng.uniform(0, 360), 0))


def safe_points(points):
    return obj("SafePoints", behaviours=[beh("SafePoints")],
               children=[obj("Safe%d" % i, pos=p) for i, p in enumerate(points)])


# ---------------------------------------------------------------------------------------
# level 5: harbour city

def level5(hf, blocked, scenery):
    kids = []
    # pick-ups where tools/levels.json puts them: Roof1..Roof3 are the three roofs nearest
    # the start that stand apart, the rest on the docks
    sx, _, sz = T.STARTS[4]
    tops = sorted(roofs(scenery), key=lambda p: math.hypot(p[0] - sx, p[2] - sz))
    chosen = []
    for p in tops:
        if all(math.hypot(p[0] - q[0], p[2] - q[2]) > 40 for q in chosen) and math.hypot(p[0] - sx, p[2] - sz) > 25:
            chosen.append(p)
        if len(chosen) == 3:
            break
    places = {"Roof%d" % (i + 1): p for i, p in enumerate(chosen)}
    placed = level_data.placed_pickups(5, lambda x, z: ground(hf, x, z), places)
    for i, (kind, x, y, z) in enumerate(placed):
        kids.append(pickup(kind, i + 1, (x, y, z)))
    # traffic on the city loop, two with sirens
    net = R.network(hf)
    loop = R.city_loop_links(net)
    n = 9
    for i in range(n):
        link = loop[(i * len(loop)) // n]
        kids.append(traffic_car("Car%d" % (i + 1), link, 0.3, CAR_COLOURS[i % len(CAR_COLOURS)],
                                with_siren=i in (2, 6)))
    # pedestrians on the strip between the loop's north side and the blocks, and the
    # places between the blocks where they run to
    gaps = [(515, -340), (515, -362), (605, -340), (605, -362), (635, -345), (635, -366), (485, -330), (665, -330),
            (520, -316), (630, -316)]
    kids.append(safe_points([(x, ground(hf, x, z), z) for x, z in gaps]))
    for i in range(6):
        x, z = 497 + i * 30, -316
        kids.append(runner("Pedestrian%d" % (i + 1), (x, ground(hf, x, z), z), rng.choice(
            ["#e8453c", "#2f7de1", "#f2b233", "#3fae5a"]), "#2c3e66", pickup=False))
    return kids


# ---------------------------------------------------------------------------------------
# level 6: police pursuit

# Every car starts chasing: it deploys its gunners once it is near the craft, as a
# pursuer does, instead of standing at the station with them out.
POLICE = [  # (x, z, yaw, deployed at the start)
    (918, 560, 200, False),
    (905, 590, 160, False),
    (790, 410, 40, False),
]


def gunner(name, base, x):
    gun_path = base + "/" + name + "/Gun"
    gun = obj("Gun", pos=(0.22, 1.35, 0.45), children=[
        part("Barrel", "box", "#222222", (0, 0, 0), (0.09, 0.12, 0.9)),
        part("Stock", "box", "#4a3b2a", (0, -0.06, -0.38), (0.1, 0.18, 0.3)),
        obj("GripR", pos=(0, -0.08, -0.2)),
        obj("GripL", pos=(0, -0.05, 0.2)),
        obj("MuzzleFlash", pos=(0, 0, 0.55), active=False, children=[
            glow("Flash", "sphere", "#ffd45a", (0, 0, 0.1), (0.35, 0.35, 0.6))]),
    ])
    f = figure(name, "#1f3a73", "#1a2540", pos=(x, 0, 0), extra=[gun], cap="#111a33")
    f["behaviours"] += [
        beh("projectileShooter", gun=gun_path),
        beh("AssignIk", player=base + "/" + name, ikActive=True,
            IKPoints={"rightHand": gun_path + "/GripR", "leftHand": gun_path + "/GripL"}),
    ]
    return f


def police_car(i, x, z, yaw, deployed, hf):
    name = "PoliceCar%d" % i
    base = "Level6/%s/PoliceEnemies" % name
    sb, sk = siren()
    group = obj("PoliceEnemies", active=deployed, pos=(3, 0, 2), behaviours=[
        beh("WaypointPathMover", points=[[3, 0, 2], [3, 0, -3], [-3, 0, -3], [-3, 0, 2]], speed=1.1)],
        children=[gunner("Gunner1", base, 0.7), gunner("Gunner2", base, -0.7)])
    return obj(name, tag="Traffic", pos=(x, ground(hf, x, z), z), rot=(0, yaw, 0), behaviours=[
        beh("Rigidbody", isKinematic=True, useGravity=False, mass=1400),
        beh("BoxCollider", size=[2.0, 1.8, 4.3], center=[0, 0.9, 0]),
        beh("NavMeshAgent", enabled=not deployed, speed=9, acceleration=6, angularSpeed=200, radius=1.6,
            stoppingDistance=3),
        beh("ChaseTarget", target="Helicopter")] + sb,
        children=car_body("#f4f6f7", "#d0d3d4", police=True) + sk + [group])


def level6(hf, blocked, scenery):
    kids = [police_car(i + 1, x, z, yaw, dep, hf) for i, (x, z, yaw, dep) in enumerate(POLICE)]
    # the six to rescue stand in the streets south and west of the start, away from the
    # station, where tools/levels.json puts them; one that would stand in a building is
    # nudged out of it
    for i, p in enumerate(level_data.pickups(6)):
        if len(p.get("at", [])) != 2:
            raise SystemExit("%s: level 6: pickUps[%d]: the town's pick-ups stand on the ground: give \"at\": [x, z]"
                             % (level_data.SHOWN_PATH, i))
        kind, (x, z) = p["kind"], p["at"]
        for _ in range(40):
            if not blocked(x, z):
                break
            x, z = x + rng.uniform(-6, 6), z + rng.uniform(-6, 6)
        kids.append(pickup(kind, i + 1, (x, ground(hf, x, z), z)))
    return kids


# ---------------------------------------------------------------------------------------
# level 8: marsh lowlands

def islets(hf, cx, cz, count, min_gap, radius, avoid):
    pts = []
    for _ in range(4000):
        if len(pts) == count:
            break
        a = rng.uniform(0, math.tau)
        r = radius * math.sqrt(rng.uniform(0.02, 1))
        x, z = cx + math.cos(a) * r, cz + math.sin(a) * r
        mx, mz, hx, hz = T.MARSH
        if abs(x - mx) > hx or abs(z - mz) > hz:
            continue
        if ground(hf, x, z) < T.SEA_LEVEL + 0.55:
            continue
        if any(math.hypot(x - px, z - pz) < min_gap for px, pz in pts + avoid):
            continue
        pts.append((x, z))
    return pts


def level8(hf, blocked, scenery):
    # the quota are runners and animals on islets the module picks: no fixed places
    no_fixed_pickups(8, "its runners and animals stand on islets of its own choosing")
    sx, _, sz = T.STARTS[7]
    kids = []
    people = islets(hf, sx, sz, 5, 22, 85, [(sx, sz), (sx, sz - 12)])
    animals = islets(hf, sx, sz, 3, 22, 85, [(sx, sz)] + people)
    for i, (x, z) in enumerate(people):
        kids.append(runner("Men%d" % (i + 1), (x, ground(hf, x, z), z), rng.choice(["#e8453c", "#2f7de1", "#f2b233"]),
                           rng.choice(["#2c3e66", "#4a3b2a"])))
    for i, (x, z) in enumerate(animals):
        kids.append(pickup(["Cow", "Sheep"][i % 2], len(people) + i + 1, (x, ground(hf, x, z), z)))
    safe = islets(hf, sx - 10, sz + 10, 10, 14, 95, [(sx, sz)] + people + animals)
    kids.append(safe_points([(x, ground(hf, x, z), z) for x, z in safe]))
    return kids


def no_fixed_pickups(lv, why):
    if level_data.pickups(lv):
        raise SystemExit("%s: level %d: \"pickUps\": its object set places every pick-up itself (%s); leave the list empty"
                         % (level_data.SHOWN_PATH, lv, why))


def plan(lv, site):
    # these sets place every pick-up themselves: on roofs and docks, in the streets, as
    # runners on the islets
    fn = {5: level5, 6: level6, 8: level8}[lv]
    return Plan(scatter=False, build=lambda placed: fn(site.hf, site.blocked, site.scenery))


# ---------------------------------------------------------------------------------------
# what the gunners use, and the shot

def scene_objects():
    return [
        obj("BulletHitEffect", behaviours=[beh("ParticleSystem", looping=False, duration=0.2, playOnAwake=False,
                                                emissionRate=0, burstCount=24, startColor="#ffe08a",
                                                endColor="#ff552200", startSize=0.5, endSize=1.4, startSpeed=6,
                                                startLifetime=0.5, shape="Sphere", radius=0.4, maxParticles=48,
                                                additive=True)]),
        obj("EnemyBulletSound", behaviours=[beh("AudioSource", clip="enemy_shot", volume=0.8)]),
    ]


def projectile_template():
    return obj("Projectile", behaviours=[beh("Rigidbody", useGravity=False, mass=0.1)], children=[
        glow("Tracer", "box", "#ffd45a", (0, 0, 0), (0.12, 0.12, 1.6))])


TEMPLATES = {"Projectile": projectile_template}
