# SPDX-License-Identifier: MIT
"""The helicopters' bodies and rotors, made of primitives, for the flight template
(tools/gen_helicopter.py) and the menus' models (tools/gen_frontend_scenes.py).

A body is laid out round the flight craft's centre: the cabin about the origin, nose to
+z, the tail boom out to z -5, the skids or floats at y -1.2 under the colliders' feet,
the main rotor's mast up to y 1.72 and the tail rotor at the fin's right side. Each
part's name is what a reader of the scene looks for (Fuselage, TailBoom, SkidL...).

A style says what a craft is built of:
  cabin   "round" (a glass bubble at the front), "long" (a cabin with a row of side
          windows) or "gunship" (a narrow tandem body under a stepped canopy, stub wings)
  gear    "skids" or "floats" (both held on struts to the belly)
  winch   a rescue winch over the right door
"""
from scene_objects import beh, obj

GLASS = "#8fc3e0"
DARK = "#2b2d30"
METAL = "#7d858c"
GEAR = "#333333"


def part(name, kind, color, pos, scale, rot=None, **extra):
    return obj(name, pos=pos, rot=rot, scale=scale, behaviours=[beh("MeshRenderer", mesh=kind, color=color, **extra)])


def light(name, color, pos):
    return part(name, "sphere", color, pos, (0.16, 0.16, 0.16), emission=True, emissionColor=color, castShadows=False)


def _cabin_round(body, trim):
    return [
        part("Fuselage", "sphere", body, (0, 0, 0.3), (1.9, 1.75, 3.8)),
        part("Cockpit", "sphere", GLASS, (0, 0.18, 1.3), (1.6, 1.3, 1.9)),
        part("Nose", "sphere", body, (0, -0.36, 1.85), (1.2, 0.85, 1.1)),
        part("Stripe", "box", trim, (0, -0.05, -0.2), (1.93, 0.2, 2.2)),
        part("WindowL", "box", GLASS, (-0.9, 0.25, 0.1), (0.06, 0.55, 0.9)),
        part("WindowR", "box", GLASS, (0.9, 0.25, 0.1), (0.06, 0.55, 0.9)),
        part("EngineHousing", "capsule", trim, (0, 0.92, -0.4), (2.0, 3.8, 1.6), rot=(90, 0, 0)),
    ]


def _cabin_long(body, trim):
    kids = [
        part("Fuselage", "box", body, (0, -0.05, 0.05), (1.75, 1.55, 3.6)),
        part("Roof", "wedge", body, (0, 0.85, 0.05), (1.75, 0.3, 3.6)),
        part("Nose", "sphere", body, (0, -0.15, 1.85), (1.75, 1.45, 1.5)),
        part("Cockpit", "sphere", GLASS, (0, 0.2, 1.95), (1.55, 1.0, 1.3)),
        part("Stripe", "box", trim, (0, -0.45, 0.05), (1.78, 0.22, 3.6)),
        part("EngineHousing", "capsule", trim, (0, 1.05, -0.5), (2.2, 4.2, 1.5), rot=(90, 0, 0)),
    ]
    for i, z in enumerate((0.9, 0.1, -0.7)):
        kids.append(part("WindowL%d" % i, "box", GLASS, (-0.89, 0.25, z), (0.04, 0.5, 0.55)))
        kids.append(part("WindowR%d" % i, "box", GLASS, (0.89, 0.25, z), (0.04, 0.5, 0.55)))
    return kids


def _cabin_gunship(body, trim):
    return [
        part("Fuselage", "box", body, (0, -0.1, 0.1), (1.3, 1.4, 3.6)),
        part("Belly", "wedge", body, (0, -0.95, 0.1), (1.3, 0.3, 3.6), rot=(0, 0, 180)),
        part("Nose", "box", body, (0, -0.3, 2.1), (1.1, 0.9, 0.9), rot=(18, 0, 0)),
        part("Cockpit", "box", GLASS, (0, 0.45, 1.55), (1.1, 0.7, 1.3), rot=(-22, 0, 0)),
        part("RearSeat", "box", GLASS, (0, 0.72, 0.55), (1.0, 0.5, 0.9), rot=(-12, 0, 0)),
        part("Chin", "sphere", DARK, (0, -0.75, 2.3), (0.45, 0.45, 0.45)),
        part("Gun", "cylinder", DARK, (0, -0.78, 2.8), (0.1, 0.9, 0.1), rot=(90, 0, 0)),
        part("EngineL", "cylinder", trim, (-0.5, 0.85, -0.4), (0.5, 1.8, 0.5), rot=(90, 0, 0)),
        part("EngineR", "cylinder", trim, (0.5, 0.85, -0.4), (0.5, 1.8, 0.5), rot=(90, 0, 0)),
        part("Wing", "box", body, (0, -0.15, 0.3), (2.6, 0.1, 0.7)),
        part("PodL", "cylinder", DARK, (-1.25, -0.35, 0.3), (0.38, 1.5, 0.38), rot=(90, 0, 0)),
        part("PodR", "cylinder", DARK, (1.25, -0.35, 0.3), (0.38, 1.5, 0.38), rot=(90, 0, 0)),
        part("Star", "box", "#f2f2f2", (-0.66, 0.15, -0.4), (0.04, 0.5, 0.5), rot=(45, 0, 0)),
    ]


def _tail(body, trim, gunship):
    boom = (0.6, 4.0, 0.6) if gunship else (0.75, 4.2, 0.75)
    return [
        # the boom tapers from the cabin's back to the fin
        part("TailBoom", "cone", body, (0, 0.4, -3.0), boom, rot=(-90, 0, 0)),
        part("TailStripe", "cone", trim, (0, 0.4, -2.45), (boom[0] + 0.03, 1.0, boom[2] + 0.03), rot=(-90, 0, 0)),
        part("TailFin", "box", body, (0, 1.0, -4.7), (0.12, 1.4, 0.75), rot=(-22, 0, 0)),
        part("LowerFin", "box", body, (0, -0.1, -4.7), (0.1, 0.6, 0.45), rot=(25, 0, 0)),
        part("Stabilizer", "box", body, (0, 0.4, -4.1), (1.7, 0.08, 0.45)),
        part("PlateL", "box", trim, (-0.85, 0.45, -4.1), (0.05, 0.36, 0.36)),
        part("PlateR", "box", trim, (0.85, 0.45, -4.1), (0.05, 0.36, 0.36)),
        part("Mast", "cylinder", METAL, (0, 1.4, 0), (0.22, 0.55, 0.22)),
        light("NavLeft", "#ff3b30", (-0.9, 0.45, -4.1)),
        light("NavRight", "#34c759", (0.9, 0.45, -4.1)),
        light("Beacon", "#ff5a3c", (0, 0.85, -1.0) if not gunship else (0, 0.35, -1.6)),
    ]


def _skids():
    kids = []
    for s, x in (("L", -0.95), ("R", 0.95)):
        kids += [
            part("Skid" + s, "cylinder", GEAR, (x, -1.2, 0.15), (0.13, 3.6, 0.13), rot=(90, 0, 0)),
            part("SkidTip" + s, "cylinder", GEAR, (x, -1.08, 2.02), (0.13, 0.4, 0.13), rot=(40, 0, 0)),
            # the cross tubes run from the skid up into the belly
            part("Strut%sB" % s, "box", GEAR, (x * 0.82, -0.88, -0.8), (0.09, 0.75, 0.09), rot=(0, 0, 22 if x < 0 else -22)),
            part("Strut%sF" % s, "box", GEAR, (x * 0.82, -0.88, 1.0), (0.09, 0.75, 0.09), rot=(0, 0, 22 if x < 0 else -22)),
        ]
    return kids


def _floats():
    kids = []
    for s, x in (("L", -1.0), ("R", 1.0)):
        kids += [
            part("Float" + s, "capsule", "#f2f2ee", (x, -1.15, 0.2), (1.2, 4.0, 1.2), rot=(90, 0, 0)),
            part("FloatBand" + s, "box", "#d63a2f", (x, -1.15, 0.2), (0.62, 0.08, 3.2)),
            part("Strut%sB" % s, "box", GEAR, (x * 0.86, -0.8, -0.7), (0.09, 0.7, 0.09), rot=(0, 0, 22 if x < 0 else -22)),
            part("Strut%sF" % s, "box", GEAR, (x * 0.86, -0.8, 1.1), (0.09, 0.7, 0.09), rot=(0, 0, 22 if x < 0 else -22)),
        ]
    return kids


def body(name, body_color, trim, style, active=None):
    """The body of one craft (no rotors): an object `name` of the parts `style` asks for."""
    cabin = style.get("cabin", "round")
    kids = {"round": _cabin_round, "long": _cabin_long, "gunship": _cabin_gunship}[cabin](body_color, trim)
    kids += _tail(body_color, trim, cabin == "gunship")
    kids += _floats() if style.get("gear") == "floats" else _skids()
    if style.get("winch"):
        kids += [part("WinchArm", "box", METAL, (0.95, 0.75, 0.6), (0.5, 0.1, 0.1)),
                 part("Winch", "cylinder", trim, (1.2, 0.6, 0.6), (0.26, 0.3, 0.26))]
    return obj(name, pos=(0, 0, 0), active=active, children=kids)


ROTOR_Y = 1.72
TAIL_ROTOR = (0.22, 1.0, -4.75)


def main_rotor(spinner, blur=True):
    """The main rotor over the mast; `spinner` is the behaviour that turns its blades."""
    blades = [part("Blade1", "box", DARK, (0, 0, 0), (0.32, 0.05, 10.4), rot=(0, 0, 0)),
              part("Blade2", "box", DARK, (0, 0, 0), (0.32, 0.05, 10.4), rot=(0, 90, 0))]
    if blur:
        blades.append(part("Blur", "cylinder", [0.25, 0.25, 0.27, 0.13], (0, 0, 0), (10.4, 0.02, 10.4), castShadows=False))
    return obj("MainRotor", pos=(0, ROTOR_Y, 0), children=[
        part("Hub", "cylinder", METAL, (0, 0, 0), (0.42, 0.22, 0.42)),
        obj("Blades", behaviours=[spinner], children=blades)])


def tail_rotor(spinner, blur=True):
    blades = [part("Blade1", "box", DARK, (0, 0, 0), (0.04, 1.7, 0.16)),
              part("Blade2", "box", DARK, (0, 0, 0), (0.04, 0.16, 1.7))]
    if blur:
        blades.append(part("Blur", "cylinder", [0.25, 0.25, 0.27, 0.13], (0, 0, 0), (1.7, 0.02, 1.7), rot=(0, 0, 90),
                           castShadows=False))
    return obj("TailRotor", pos=TAIL_ROTOR, children=[
        part("Hub", "cylinder", METAL, (0, 0, 0), (0.18, 0.14, 0.18), rot=(0, 0, 90)),
        obj("Blades", pos=(0.06, 0, 0), behaviours=[spinner], children=blades)])
