# SPDX-License-Identifier: MIT
"""The pieces the world's generators build with: the physics layers, meshes and colliders,
the height of the ground, water, and what every pick-up carries (its beacon, its map icon,
its root), and the shape of a level object set's hook.

gen_world.py, the level set modules (world_levels_a, world_levels_b, world_combat) and
gen_training.py import this module; it imports none of them, so each can be read and run
alone.
"""
from scene_objects import beh, obj, r3  # noqa: F401

GROUND, WATER_LAYER, PLAYER, PICKUP, TRIGGER = 8, 4, 9, 10, 14


def mesh(kind, color, **extra):
    return beh("MeshRenderer", mesh=kind, color=color, **extra)


def box_collider(size, center=(0, 0, 0), trigger=False):
    f = {"size": r3(size)}
    if any(center):
        f["center"] = r3(center)
    if trigger:
        f["isTrigger"] = True
    return beh("BoxCollider", **f)


def part(name, kind, color, pos, scale, rot=None, **extra):
    return obj(name, pos=pos, rot=rot, scale=scale, behaviours=[mesh(kind, color, **extra)])


def ground_y(hf, x, z):
    return hf.sample(x, z)


def water_plane(name, center, size, level, yaw=0.0, pitch=0.0):
    # The surface is drawn at `level`; the trigger below it is what the craft touches.
    depth = 6.0
    return obj(name, tag="Water", layer=WATER_LAYER, pos=(center[0], level, center[1]), rot=(pitch, yaw, 0),
               behaviours=[beh("Water", size=[size[0], size[1]], waveHeight=0.15, waveLength=14),
                           box_collider((size[0], depth, size[1]), (0, -depth / 2 - 0.05, 0), trigger=True)])


def beacon(color, height=9.0):
    # A light column and a floating marker make a pick-up readable from the air.
    return obj("Beacon", children=[
        part("Column", "cylinder", color, (0, height / 2 + 2.2, 0), (0.16, height - 2.2, 0.16), emission=True,
             emissionColor=color, castShadows=False),
        part("Marker", "cone", color, (0, height + 0.9, 0), (0.9, 1.2, 0.9), rot=(180, 0, 0), emission=True,
             emissionColor=color, castShadows=False),
    ])


def map_icon(icon, color):
    return obj("MapIcon", behaviours=[beh("MapIcon", icon=icon, color=color, size=1)])


def pickup_root(name, tag, size, center, children):
    return obj(name, tag=tag, layer=PICKUP,
               behaviours=[beh("DropDown"), box_collider(size, center)], children=children)


# ---------------------------------------------------------------------------------------
# level object sets

class Site:
    """What a level set is built on: the heightfield, a test whether (x, z) stands on or
    beside a building, wall or dock (`blocked(x, z, margin=2.5)`), and the scenery."""

    def __init__(self, hf, blocked, scenery):
        self.hf, self.blocked, self.scenery = hf, blocked, scenery


class Plan:
    """A level set as its module plans it. Each set module has `LEVELS`, the levels it
    builds, and `plan(level, site)`, which gives a Plan:

    - `scatter`: whether gen_world places the level's pick-ups: the `fixed` ones (by
      default those tools/levels.json places) and the rest of the quota scattered around
      the start where `allows(x, z)`; a set that places every pick-up itself says False;
    - `build(placed)`: the level's own objects once the pick-ups placed by gen_world are
      known, as (kind, x, y, z), so its hazards keep clear of the routes between them.
    """

    def __init__(self, fixed=None, allows=None, build=None, scatter=True):
        self.fixed = fixed or []
        self.allows = allows or (lambda x, z: True)
        self.build = build or (lambda placed: [])
        self.scatter = scatter
