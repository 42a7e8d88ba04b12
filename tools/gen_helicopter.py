#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the flight kit's craft, assets/templates/Helicopter.json: its body, colliders,
flight model, rotors, sound, exhaust and dust, and the two lift beams (P: people, P2:
animals). The play scene shows one of its two bodies (Body1, a rescue craft; Body2, a
gunship), whose shapes come from tools/craft_shapes.py. The colliders and the flight
model's figures are the game's feel: change them only with the flights that fly them.

Run from anywhere: python3 tools/gen_helicopter.py
"""
import os

import craft_shapes
from scene_objects import beh, obj, write_json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "templates", "Helicopter.json")
PLAYER = 9
GROUND = 8


def exhaust():
    def plume(name, x):
        return obj(name, pos=(x, 1.0, -1.25), rot=(-115, 0, 0), behaviours=[beh(
            "ParticleSystem", emissionRate=28, startColor=[0.32, 0.32, 0.34, 0.45], endColor=[0.62, 0.62, 0.64, 0],
            startSize=0.45, endSize=4, startSpeed=3.5, startLifetime=1.1, coneAngle=8, radius=0.12, maxParticles=60)])
    return obj("Exhaust", pos=(0, 0, 0), behaviours=[beh("ExhaustController", Exhaust=["Exhaust/PlumeL", "Exhaust/PlumeR"])],
               children=[plume("PlumeL", -0.42), plume("PlumeR", 0.42)])


def dust():
    return obj("Dust", pos=(0, 0, 0), behaviours=[beh("DustAirController", DustParticleSystem="Dust/DustParticles",
                                                       MaxDustDistance=10)], children=[
        obj("DustParticles", pos=(0, -1.3, 0), behaviours=[beh(
            "ParticleSystem", emissionRate=45, startColor=[0.78, 0.7, 0.54, 1], endColor=[0.85, 0.8, 0.68, 0],
            startSize=1.6, endSize=3.5, startSpeed=7, startLifetime=1.3, shape="Sphere", radius=2.5,
            gravityModifier=-0.05, maxParticles=120)])])


def beam(name, color):
    # The particles rise from under the belly; the lit cone reaches down to the ground. The
    # core and the particles stay faint, so that the one riding up the beam reads through
    # them, lit by its glow, rather than as an outline in a white haze.
    def lit(part_name, kind, c, emit, scale, pos=None, smooth=True):
        fields = dict(mesh=kind, color=c, emission=True, emissionColor=emit, castShadows=False)
        if smooth:
            fields["flatShading"] = False
        return obj(part_name, pos=pos, scale=scale, behaviours=[beh("MeshRenderer", **fields)])
    return obj(name, active=False, pos=(0, -1.4, 0), rot=(180, 0, 0), behaviours=[beh(
        "ParticleSystem", emissionRate=40, startColor=color + [0.3], endColor=color + [0], startSize=1.0, endSize=2.2,
        startSpeed=9, startLifetime=1.6, coneAngle=12, radius=0.8, additive=True, maxParticles=120)], children=[
        obj("Beam", pos=(0, 12.4, 0), rot=(180, 0, 0), children=[
            lit("Cone", "cone", [0.55, 0.9, 1.0, 0.16], [0.1, 0.26, 0.34, 1], (6.4, 24, 6.4)),
            lit("Core", "cylinder", [0.8, 0.97, 1.0, 0.07], [0.1, 0.2, 0.24, 1], (1.1, 24, 1.1)),
            lit("Foot", "cylinder", [0.6, 0.95, 1.0, 0.3], [0.2, 0.45, 0.55, 1], (6.6, 0.08, 6.6), pos=(0, -11.9, 0),
                smooth=False),
            obj("Glow", pos=(0, 0, 0), behaviours=[beh("Light", type="Point", color=[0.5, 0.9, 1.0], intensity=1.4,
                                                        range=16)])])])


def helicopter():
    return obj("Helicopter", tag="Player", layer=PLAYER, behaviours=[
        beh("Rigidbody", mass=40, drag=0, angularDrag=8.0, useGravity=False, freezeRotationX=True,
            freezeRotationZ=True),
        # cabin, skids and tail boom: what the craft touches the world with
        beh("BoxCollider", center=[0, 0.05, 0.25], size=[1.8, 1.6, 4.3]),
        beh("BoxCollider", center=[0, -1.18, 0.2], size=[2.1, 0.16, 3.6]),
        beh("BoxCollider", center=[0, 0.4, -3.5], size=[0.5, 0.6, 3.4]),
        beh("AudioSource", clip="rotor", loop=True, playOnAwake=True, volume=0.55),
        beh("HelicopterSoundController", HelicopterSound="Helicopter", MaxPitch=1.2),
        beh("HelicopterPlayerController", PhysicsModel="PhysicsModelTemplate", DustAirController="Dust",
            ExhaustController="Exhaust", HelicopterSound="Helicopter", MainRotorController="MainRotor/Blades",
            SubRotorController="TailRotor/Blades"),
    ], children=[
        obj("PhysicsModelTemplate", behaviours=[
            beh("HelicopterPhysicSettings", Id="Helicopter", ForwardForce=1250, SlowFBForce=200, SlowLRForce=150,
                GroundLayerMask=1 << GROUND, TurnForce=20.0, RotateForceSensitivity=9.0),
            beh("HelicopterPhysicsModel", PhysicSettings="PhysicsModelTemplate")]),
        craft_shapes.body("Body1", "#d8362b", "#f2f2ee", {"cabin": "round", "gear": "skids", "winch": True}),
        craft_shapes.body("Body2", "#5d6b3c", "#4a5530", {"cabin": "gunship", "gear": "skids"}, active=False),
        craft_shapes.main_rotor(beh("RotorController", RotateAxis="Y", StartRotarSpeed=600)),
        craft_shapes.tail_rotor(beh("RotorController", RotateAxis="X", StartRotarSpeed=300)),
        exhaust(),
        dust(),
        beam("P", [0.45, 0.85, 1.0]),
        beam("P2", [0.55, 1.0, 0.5]),
        obj("CamTarget", pos=(0, 1, -3), rot=(35, 0, 0)),
    ])


def main():
    write_json(OUT, helicopter(), "tools/gen_helicopter.py")
    print("Helicopter.json written")


if __name__ == "__main__":
    main()
