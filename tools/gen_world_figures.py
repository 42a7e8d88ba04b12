# SPDX-License-Identifier: MIT
"""The shapes of the world's people, animals, cars and houses, low-poly and made of the
engine's primitives, for tools/gen_world.py and the level modules.

Only what is drawn lives here: the objects that carry colliders, tags and behaviours
(a pick-up's root, a car, a building) are made by their generators, which hand these
parts in as children, so a shape can change without the game's sizes changing.
"""
import math

from scene_objects import beh, obj

SHOE = "#2a2522"
EYE = "#1d1d1d"


def part(name, kind, color, pos, scale, rot=None, **extra):
    return obj(name, pos=pos, rot=rot, scale=scale, behaviours=[beh("MeshRenderer", mesh=kind, color=color, **extra)])


def glow(name, kind, color, pos, scale, rot=None):
    return part(name, kind, color, pos, scale, rot, emission=True, emissionColor=color, castShadows=False)


# ---------------------------------------------------------------------------------------
# people: two-bone limbs on the pivots the animator turns and the IK bends (shoulder,
# elbow and hand; hip, knee and foot)

def figure(name, shirt, pants, skin="#f1c27d", pos=(0, 0, 0), extra=None, hair="#3b2a1a", cap=None,
           pose="character", pose_speed=None):
    def arm(side):
        s = "L" if side < 0 else "R"
        return obj("Arm" + s, pos=(side * 0.31, 1.42, 0), children=[
            part("Sleeve", "box", shirt, (0, -0.13, 0), (0.15, 0.3, 0.17)),
            obj("Forearm" + s, pos=(0, -0.3, 0), children=[
                part("Mesh", "box", skin, (0, -0.13, 0), (0.11, 0.28, 0.12)),
                obj("Hand" + s, pos=(0, -0.3, 0), children=[
                    part("Fist", "box", skin, (0, 0.04, 0), (0.13, 0.12, 0.12))])])])

    def leg(side):
        s = "L" if side < 0 else "R"
        return obj("Leg" + s, pos=(side * 0.11, 0.84, 0), children=[
            part("Thigh", "box", pants, (0, -0.21, 0), (0.17, 0.44, 0.2)),
            obj("Shin" + s, pos=(0, -0.42, 0), children=[
                part("Mesh", "box", pants, (0, -0.2, 0), (0.15, 0.42, 0.18)),
                obj("Foot" + s, pos=(0, -0.42, 0), children=[
                    part("Shoe", "box", SHOE, (0, 0.05, 0.05), (0.16, 0.1, 0.3))])])])
    top = [part("Cap", "box", cap, (0, 1.8, 0.0), (0.33, 0.1, 0.34)),
           part("Peak", "box", cap, (0, 1.76, 0.2), (0.3, 0.03, 0.14))] if cap else [
        # a round crop over the top and back of the head, the face left clear
        part("Hair", "sphere", hair, (0, 1.74, -0.03), (0.32, 0.24, 0.33))]
    kids = [leg(-1), leg(1),
            part("Hips", "box", pants, (0, 0.9, 0), (0.42, 0.16, 0.24)),
            # a torso wider at the shoulders than at the waist
            part("Body", "box", shirt, (0, 1.15, 0), (0.42, 0.42, 0.25)),
            part("Chest", "box", shirt, (0, 1.36, 0), (0.5, 0.16, 0.27)),
            part("Neck", "box", skin, (0, 1.47, 0), (0.12, 0.08, 0.12)),
            part("Head", "sphere", skin, (0, 1.65, 0), (0.3, 0.34, 0.31)),
            part("EyeL", "box", EYE, (-0.062, 1.68, 0.135), (0.045, 0.05, 0.03), castShadows=False),
            part("EyeR", "box", EYE, (0.062, 1.68, 0.135), (0.045, 0.05, 0.03), castShadows=False),
            ] + top + [arm(-1), arm(1)]
    kids += extra or []
    fields = {"pose": pose}
    if pose == "wave":
        fields["poseParameter"] = "Pick"
    if pose_speed is not None:
        fields["poseSpeed"] = pose_speed
    return obj(name, pos=pos, behaviours=[beh("Animator", **fields)], children=kids)


# ---------------------------------------------------------------------------------------
# animals: nose to +z, feet at y 0, inside the pick-up's collider

def _legs(color, hoof, xs, zs, height, thick):
    out = []
    for i, (x, z) in enumerate([(-xs, zs), (xs, zs), (-xs, -zs), (xs, -zs)]):
        out.append(part("Leg%d" % i, "box", color, (x, height / 2 + 0.06, z), (thick, height - 0.12, thick)))
        out.append(part("Hoof%d" % i, "box", hoof, (x, 0.06, z), (thick + 0.02, 0.12, thick + 0.02)))
    return out


def cow_parts():
    white, black, pink, horn = "#f4f1ea", "#2b2b2b", "#e9a3a3", "#e8dcc0"
    return _legs(white, black, 0.3, 0.6, 0.78, 0.2) + [
        # a long barrel of a body, a deeper chest, the head low on a short neck
        part("Body", "capsule", white, (0, 1.1, -0.05), (1.8, 1.9, 1.5), rot=(90, 0, 0)),
        part("Patch1", "sphere", black, (0.22, 1.3, -0.35), (0.6, 0.5, 0.7)),
        part("Patch2", "sphere", black, (-0.25, 1.05, 0.35), (0.5, 0.5, 0.55)),
        part("Neck", "box", white, (0, 1.25, 0.78), (0.42, 0.45, 0.4), rot=(-20, 0, 0)),
        part("Head", "box", white, (0, 1.3, 1.05), (0.42, 0.44, 0.5), rot=(25, 0, 0)),
        part("Snout", "box", pink, (0, 1.1, 1.28), (0.44, 0.24, 0.2), rot=(25, 0, 0)),
        part("EarL", "box", white, (-0.3, 1.45, 0.98), (0.22, 0.08, 0.12), rot=(0, 0, 20)),
        part("EarR", "box", white, (0.3, 1.45, 0.98), (0.22, 0.08, 0.12), rot=(0, 0, -20)),
        part("HornL", "cone", horn, (-0.17, 1.62, 0.98), (0.08, 0.22, 0.08), rot=(0, 0, 30)),
        part("HornR", "cone", horn, (0.17, 1.62, 0.98), (0.08, 0.22, 0.08), rot=(0, 0, -30)),
        part("Udder", "sphere", pink, (0, 0.72, -0.35), (0.36, 0.24, 0.36)),
        part("Tail", "box", white, (0, 1.0, -0.98), (0.06, 0.62, 0.06), rot=(12, 0, 0)),
        part("Tuft", "box", black, (0, 0.66, -1.03), (0.12, 0.16, 0.12)),
    ]


def goat_parts():
    fur, dark, horn = "#d9d2c5", "#5a4a3a", "#c9b89a"
    return _legs(fur, dark, 0.17, 0.33, 0.58, 0.1) + [
        part("Body", "capsule", fur, (0, 0.82, 0), (1.05, 1.15, 0.95), rot=(90, 0, 0)),
        # a neck held up and the head forward, horns swept back, a beard and a short tail up
        part("Neck", "box", fur, (0, 1.02, 0.42), (0.2, 0.42, 0.22), rot=(-30, 0, 0)),
        part("Head", "box", fur, (0, 1.2, 0.58), (0.22, 0.24, 0.36), rot=(15, 0, 0)),
        part("Muzzle", "box", dark, (0, 1.12, 0.77), (0.16, 0.14, 0.1), rot=(15, 0, 0)),
        part("Beard", "box", dark, (0, 0.98, 0.7), (0.08, 0.2, 0.07)),
        part("EarL", "box", fur, (-0.16, 1.26, 0.52), (0.14, 0.05, 0.08), rot=(0, 0, 25)),
        part("EarR", "box", fur, (0.16, 1.26, 0.52), (0.14, 0.05, 0.08), rot=(0, 0, -25)),
        part("HornL", "cone", horn, (-0.06, 1.42, 0.46), (0.07, 0.34, 0.07), rot=(-55, 0, 0)),
        part("HornR", "cone", horn, (0.06, 1.42, 0.46), (0.07, 0.34, 0.07), rot=(-55, 0, 0)),
        part("Tail", "box", dark, (0, 1.0, -0.5), (0.07, 0.18, 0.07), rot=(-35, 0, 0)),
    ]


def sheep_parts():
    wool, face = "#f7f7f2", "#3a3330"
    return _legs(face, face, 0.2, 0.33, 0.52, 0.1) + [
        # a fleece of overlapping puffs, the dark face and ears poking out at the front
        part("Wool", "sphere", wool, (0, 0.82, 0), (0.85, 0.7, 1.1)),
        part("WoolTop", "sphere", wool, (0, 1.02, -0.1), (0.6, 0.45, 0.7)),
        part("WoolFront", "sphere", wool, (0, 0.95, 0.38), (0.55, 0.5, 0.45)),
        part("Head", "box", face, (0, 0.94, 0.64), (0.22, 0.26, 0.3), rot=(25, 0, 0)),
        part("EarL", "box", face, (-0.2, 1.05, 0.55), (0.16, 0.06, 0.1), rot=(0, 0, 20)),
        part("EarR", "box", face, (0.2, 1.05, 0.55), (0.16, 0.06, 0.1), rot=(0, 0, -20)),
        part("Tail", "sphere", wool, (0, 0.85, -0.56), (0.18, 0.18, 0.16)),
    ]


# ---------------------------------------------------------------------------------------
# cars: nose to +z, 2.0 x 4.3 m, wheels on the ground

def car_parts(body, cabin, police=False):
    glass, tyre, rim = "#9fc6e0", "#1e1e1e", "#b8bec4"
    kids = [
        part("Body", "box", body, (0, 0.72, 0), (2.0, 0.62, 4.3)),
        # the bonnet and boot lie lower than the cabin, which slopes at both ends
        part("Sill", "box", cabin, (0, 0.44, 0), (2.02, 0.14, 3.6)),
        part("Cabin", "box", body, (0, 1.32, -0.25), (1.8, 0.6, 1.9)),
        # sloping glass front and back: prisms turned across the car, half inside the cabin
        part("Windscreen", "wedge", glass, (0, 1.32, 0.7), (0.6, 0.6, 1.74), rot=(0, 90, 0)),
        part("RearWindow", "wedge", glass, (0, 1.32, -1.2), (0.44, 0.6, 1.74), rot=(0, 90, 0)),
        part("WindowL", "box", glass, (-0.91, 1.34, -0.25), (0.03, 0.42, 1.7)),
        part("WindowR", "box", glass, (0.91, 1.34, -0.25), (0.03, 0.42, 1.7)),
        part("Bumper", "box", "#3a3d40", (0, 0.5, 2.17), (1.9, 0.2, 0.1)),
        part("BumperBack", "box", "#3a3d40", (0, 0.5, -2.17), (1.9, 0.2, 0.1)),
        glow("HeadlightL", "box", "#fff6d0", (-0.7, 0.8, 2.16), (0.4, 0.16, 0.06)),
        glow("HeadlightR", "box", "#fff6d0", (0.7, 0.8, 2.16), (0.4, 0.16, 0.06)),
        glow("TaillightL", "box", "#e0221a", (-0.75, 0.82, -2.16), (0.34, 0.14, 0.06)),
        glow("TaillightR", "box", "#e0221a", (0.75, 0.82, -2.16), (0.34, 0.14, 0.06)),
    ]
    for i, (x, z) in enumerate([(-0.92, 1.35), (0.92, 1.35), (-0.92, -1.35), (0.92, -1.35)]):
        kids.append(part("Wheel%d" % i, "cylinder", tyre, (x, 0.36, z), (0.72, 0.26, 0.72), rot=(0, 0, 90)))
        kids.append(part("Rim%d" % i, "cylinder", rim, (x * 1.15, 0.36, z), (0.4, 0.04, 0.4), rot=(0, 0, 90)))
    if police:
        kids += [part("Stripe", "box", "#1f4fbf", (0, 0.8, 0), (2.04, 0.2, 4.0)),
                 part("LightBar", "box", "#222222", (0, 1.67, -0.25), (1.3, 0.08, 0.32)),
                 glow("LightR", "box", "#ff2a2a", (-0.4, 1.76, -0.25), (0.6, 0.14, 0.3)),
                 glow("LightB", "box", "#2a6bff", (0.4, 1.76, -0.25), (0.6, 0.14, 0.3))]
    return kids


# ---------------------------------------------------------------------------------------
# houses: walls w x h x d from the ground, front door to +z

DOOR = "#5a3a24"
FRAME = "#efe9dc"


def roof_pitch(w, d):
    return min(2.6, 0.28 * min(w, d) + 0.4)


GLASS = "#2c4360"
SILL = "#e9e4da"
STOREY = 3.0


def house_windows(w, walls, d):
    """Single windows with sills, a few along each wall and floor, none over the door."""
    out = []
    floors = max(1, int((walls - 0.8) // STOREY))
    for f in range(floors):
        y = 1.5 + f * STOREY
        if y + 0.65 > walls - 0.3:
            break
        for side, (length, normal, at) in enumerate([(w, (0, 1), d / 2), (w, (0, -1), d / 2), (d, (1, 0), w / 2),
                                                     (d, (-1, 0), w / 2)]):
            n = max(1, int((length - 1.0) / 3.2))
            for i in range(n):
                u = (i + 0.5) / n * (length - 1.6) - (length - 1.6) / 2 if n > 1 else 0.0
                if side == 0 and f == 0 and abs(u) < 1.4:
                    continue  # the front door
                if normal[1]:
                    pos, size = (u, y, normal[1] * (at + 0.03)), (1.1, 1.2, 0.06)
                    sill_pos, sill = (u, y - 0.66, normal[1] * (at + 0.06)), (1.3, 0.12, 0.14)
                else:
                    pos, size = (normal[0] * (at + 0.03), y, u), (0.06, 1.2, 1.1)
                    sill_pos, sill = (normal[0] * (at + 0.06), y - 0.66, u), (0.14, 0.12, 1.3)
                out.append(part("Window%d_%d_%d" % (f, side, i), "box", GLASS, pos, size, castShadows=False))
                out.append(part("Sill%d_%d_%d" % (f, side, i), "box", SILL, sill_pos, sill, castShadows=False))
    return out


def gable_roof(span, length, walls, pitch, wall_color, roof, rot):
    """Two roof slabs meeting at a ridge along the object's z over gable ends of the walls'
    colour; `span` across the ridge, `length` along it."""
    half = span / 2 + 0.3
    slope = math.degrees(math.atan2(pitch, span / 2))
    run = math.hypot(half, pitch * half / (span / 2))
    kids = [part("Gable", "wedge", wall_color, (0, pitch / 2, 0), (span, pitch, length))]
    for s, side in (("L", -1), ("R", 1)):
        kids.append(part("Slab" + s, "box", roof, (side * (half / 2 - 0.06), pitch - pitch * (half / 2) / (span / 2), 0),
                         (run, 0.14, length + 0.5), rot=(0, 0, -side * slope)))
    return obj("Roof", pos=(0, walls, 0), rot=rot, children=kids)


def house_parts(w, h, d, color, roof, windows):
    """A house inside its collider's w x h x d: walls up to the eaves, a gable roof whose
    ridge runs along the longer side and tops out at h (so the camera and the craft meet
    the roof where they see it), a chimney, a door under a small porch roof, and the
    window bands `windows(walls_height)` gives."""
    pitch = roof_pitch(w, d)
    walls = h - pitch
    long_z = d >= w
    return [
        part("Walls", "box", color, (0, walls / 2, 0), (w, walls, d)),
        part("Eaves", "box", roof, (0, walls + 0.06, 0), (w + 0.6, 0.12, d + 0.6)),
        gable_roof(w if long_z else d, d if long_z else w, walls, pitch, color, roof, None if long_z else (0, 90, 0)),
        part("Chimney", "box", "#8b5a4a", (w * 0.22, walls + pitch * 0.55, -d * 0.2), (0.7, pitch * 0.9, 0.7)),
        part("DoorFrame", "box", FRAME, (0, 1.15, d / 2 + 0.02), (1.5, 2.4, 0.05)),
        part("Door", "box", DOOR, (0, 1.1, d / 2 + 0.05), (1.1, 2.15, 0.05)),
        part("Porch", "wedge", roof, (0, 2.55, d / 2 + 0.45), (2.0, 0.35, 0.9)),
        part("Step", "box", "#b9b2a6", (0, 0.08, d / 2 + 0.4), (1.8, 0.16, 0.8)),
    ] + windows(walls)


def flat_roof_parts(w, h, d, color, roof, windows, entrance=False):
    """A building whose roof people stand on (a flooded house, a city block): a flat roof
    slab at h, a low parapet round it, a door or a glazed entrance under a canopy, and the
    window bands `windows(h)` gives."""
    kids = [
        part("Walls", "box", color, (0, h / 2, 0), (w, h, d)),
        part("Roof", "box", roof, (0, h + 0.15, 0), (w + 0.2, 0.3, d + 0.2)),
        part("ParapetF", "box", color, (0, h + 0.42, d / 2 + 0.02), (w + 0.2, 0.25, 0.16)),
        part("ParapetB", "box", color, (0, h + 0.42, -d / 2 - 0.02), (w + 0.2, 0.25, 0.16)),
        part("ParapetL", "box", color, (-w / 2 - 0.02, h + 0.42, 0), (0.16, 0.25, d + 0.2)),
        part("ParapetR", "box", color, (w / 2 + 0.02, h + 0.42, 0), (0.16, 0.25, d + 0.2)),
    ]
    if entrance:
        kids += [part("Entrance", "box", "#2c4360", (0, 1.3, d / 2 + 0.03), (2.4, 2.6, 0.06)),
                 part("Canopy", "box", "#e9e4da", (0, 2.75, d / 2 + 0.4), (3.0, 0.15, 0.8))]
    else:
        kids += [part("DoorFrame", "box", FRAME, (0, 1.15, d / 2 + 0.02), (1.5, 2.4, 0.05)),
                 part("Door", "box", DOOR, (0, 1.1, d / 2 + 0.05), (1.1, 2.15, 0.05))]
    return kids + windows(h)
