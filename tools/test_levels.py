#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests that the generated scenes agree with tools/levels.json, and that a broken
description stops the generators with the level and the field at fault.

A level whose set holds fewer pick-ups than its quota cannot be won, and a landing spot
or start pad away from where the level table puts the craft strands it; both would
only show in play. Run from anywhere:

    python3 tools/test_levels.py
"""
import copy
import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gen_world_terrain as T  # noqa: E402
import level_data  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICKUP_TEMPLATES = set(level_data.PICKUP_KINDS)


def scene(name):
    with open(os.path.join(ROOT, "assets", "scenes", name + ".json")) as f:
        return json.load(f)


def child(o, name):
    for c in o.get("children", o.get("objects", [])):
        if c.get("name") == name:
            return c
    raise AssertionError("no object \"%s\" under \"%s\"" % (name, o.get("name", "the scene")))


def pickups(level_set):
    """(kind, x, y, z) of every pick-up in a level's set, wherever it hangs."""
    out = []

    def walk(o):
        if o.get("template") in PICKUP_TEMPLATES or o.get("tag") in ("Men", "Animal"):
            out.append((o.get("template") or o.get("tag"),) + tuple(o.get("position", [0, 0, 0])))
        for c in o.get("children", []):
            walk(c)
    for c in level_set.get("children", []):
        walk(c)
    return out


def close(a, b, tol=2e-3):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


class PlaySceneAgreesWithTheLevels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.play = scene("playscreen")

    def test_each_set_holds_its_quota_of_pick_ups(self):
        for lv in level_data.LEVELS:
            with self.subTest(level=lv["number"]):
                found = pickups(child(self.play, "Level%d" % lv["number"]))
                self.assertEqual(len(found), lv["quota"], "level %d's set holds %s" % (lv["number"], found))

    def test_fixed_pick_ups_stand_where_the_level_puts_them(self):
        # the town's set nudges a pick-up that would stand in a building a few steps out
        nudge = {6: 15.0}
        for lv in level_data.LEVELS:
            found = pickups(child(self.play, "Level%d" % lv["number"]))
            for p in lv["pickUps"]:
                if "at" not in p:
                    continue
                with self.subTest(level=lv["number"], pickup=p):
                    x, z = p["at"][0], p["at"][-1]
                    near = [f for f in found if math.hypot(f[1] - x, f[3] - z) < nudge.get(lv["number"], 0.01)]
                    self.assertEqual(len(near), 1, "no single pick-up at %s among %s" % (p["at"], found))
                    if len(p["at"]) == 3:
                        self.assertAlmostEqual(near[0][2], p["at"][1], places=3)

    def test_start_pads_stand_under_the_craft(self):
        for i, lv in enumerate(level_data.LEVELS):
            with self.subTest(level=lv["number"]):
                x, y, z = lv["start"]
                pad = child(self.play, "StartPad%d" % (i + 1))
                self.assertTrue(close(pad["position"], [x, y - T.PAD_CLEAR, z]), pad["position"])

    def test_landing_spots_and_the_landing_phase_follow_the_level(self):
        for lv in level_data.LEVELS:
            with self.subTest(level=lv["number"]):
                level_set = child(self.play, "Level%d" % lv["number"])
                spots = [c for c in level_set.get("children", []) if c["name"].startswith("LandingSpot")]
                self.assertEqual([(s["position"][0], s["position"][2]) for s in spots],
                                 [tuple(float(c) for c in p) for p in lv["landingSpots"]])
                phases = [b for b in level_set.get("behaviours", []) if b["class"] == "LandingPhase"]
                self.assertEqual(len(phases), 1 if lv["landingSpots"] else 0)
                if phases:
                    self.assertEqual(len(phases[0]["fields"]["spots"]), len(lv["landingSpots"]))

    def test_task_screen_tells_each_level_its_story_quota_and_time(self):
        task = child(child(self.play, "UICamera"), "level_task_screen")
        for lv in level_data.LEVELS:
            with self.subTest(level=lv["number"]):
                t = child(task, "Task%d" % lv["number"])
                self.assertEqual(t["behaviours"][0]["fields"]["text"], lv["task"])
                m, s = divmod(int(lv["countdown"]), 60)
                quota = child(t, "Quota")["behaviours"][0]["fields"]["text"]
                self.assertEqual(quota, "Rescue %d   Time %d:%02d" % (lv["quota"], m, s))


def stored_heights():
    """The committed heightfield (assets/terrain/world.r16), sampled as the engine does."""
    import struct
    hf = T.Heightfield.__new__(T.Heightfield)
    with open(os.path.join(ROOT, "assets", "terrain", "world.r16"), "rb") as f:
        data = f.read()
    hf.q = list(struct.unpack("<%dH" % (len(data) // 2), data))
    return hf


class TheWorldHasNoSeams(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.play = scene("playscreen")
        cls.hf = stored_heights()
        net = next(b for b in child(cls.play, "Roads")["behaviours"] if b["class"] == "RoadNetwork")["fields"]
        nodes, flat = net["nodes"], net["links"]
        cls.links = [(nodes[flat[i]], nodes[flat[i + 1]]) for i in range(0, len(flat), 2)]

    def test_no_tree_stands_on_a_road(self):
        trees = [o for o in self.play["objects"] if o["name"] == "Tree"]
        trees += [o for o in child(self.play, "Vegetation")["children"] if o["name"] != "Boulder"]
        for t in trees:
            x, _, z = t["position"]
            for a, b in self.links:
                d, _ = T.seg_dist(x, z, a[0], a[2], b[0], b[2])
                self.assertGreater(d, 4.5, "%s at (%.0f, %.0f) stands on the road" % (t["name"], x, z))

    def test_the_ground_never_rises_through_a_road(self):
        for a, b in self.links:
            run = math.hypot(b[0] - a[0], b[2] - a[2])
            nx, nz = -(b[2] - a[2]) / run, (b[0] - a[0]) / run
            for k in range(11):
                t = k / 10
                x, y, z = (a[i] + (b[i] - a[i]) * t for i in range(3))
                for side in (-3.0, 3.0):
                    g = self.hf.sample(x + nx * side, z + nz * side)
                    # the drawn road's top stands about at the network's line
                    self.assertLess(g - y, 0.6, "the ground breaks through the road at (%.0f, %.0f)" % (x, z))

    def test_the_coastal_ledges_stand_on_a_cliff_over_the_beach(self):
        # the first two of level 9's ledges: within 24 m towards the beach (north) the
        # ground falls away by more than a house's height
        for x, z in level_data.LANDING_SPOTS[9][:2]:
            with self.subTest(ledge=(x, z)):
                top = self.hf.sample(x, z)
                drop = top - min(self.hf.sample(x, z + d) for d in range(12, 25, 4))
                self.assertGreater(drop, 20.0, "the ledge at (%g, %g) falls %.1f m" % (x, z, drop))


class LevelSelectionAgreesWithTheLevels(unittest.TestCase):
    def test_each_button_is_named_after_its_level(self):
        pages = child(child(scene("levelselection"), "Canvas"), "Pages")
        for lv in level_data.LEVELS:
            with self.subTest(level=lv["number"]):
                name = child(child(pages, "Level%d" % lv["number"]), "Name")
                self.assertEqual(name["behaviours"][0]["fields"]["text"], lv["name"])


class ABrokenDescriptionIsRefused(unittest.TestCase):
    def test_each_fault_names_the_level_and_the_field(self):
        with open(level_data.PATH) as f:
            good = json.load(f)

        def broken(change):
            doc = copy.deepcopy(good)
            change(doc)
            return doc
        cases = [
            (lambda d: d["levels"].pop(), "expected 10 levels, found 9"),
            (lambda d: d["levels"][2].pop("heading"), "level 3: \"heading\" is missing"),
            (lambda d: d["levels"][4].update(quota=0), "level 5: \"quota\": expected a whole number above 0"),
            (lambda d: d["levels"][4].update(quota=True), "level 5: \"quota\": expected a whole number above 0"),
            (lambda d: d["levels"][0].update(start=[1, 2]), "level 1: \"start\": expected [x, y, z]"),
            (lambda d: d["levels"][0].update(countdown=-5), "level 1: \"countdown\": expected a number of seconds"),
            (lambda d: d["levels"][6].update(landingSpots=[[1, 2, 3]]), "level 7: \"landingSpots\": expected a list"),
            (lambda d: d["levels"][1].update(objectSet="world_water"), "level 2: \"objectSet\": expected one of"),
            (lambda d: d["levels"][3].update(number=5), "level 4: \"number\" is 5"),
            (lambda d: d["levels"][2].update(hud=["rings", "rings"]), "level 3: \"hud\": expected a list of distinct"),
            (lambda d: d["levels"][9].update(hud=["radar"]), "level 10: \"hud\": expected a list of distinct"),
            (lambda d: d["levels"][5].pop("hud"), "level 6: \"hud\" is missing"),
            (lambda d: d["levels"][1].update(hazards=["sharks"]), "level 2: \"hazards\": expected a list of distinct"),
            (lambda d: d["levels"][3].update(quota_=1), "level 4: unknown key \"quota_\""),
            (lambda d: d["levels"][0]["pickUps"].append({"kind": "Dog", "at": [0, 0]}), "level 1: pickUps[4]: \"kind\""),
            (lambda d: d["levels"][0]["pickUps"][0].update(on="Roof1"), "level 1: pickUps[0]: give either \"at\" or \"on\""),
            (lambda d: d["levels"][0]["pickUps"][0].update(at=[1]), "level 1: pickUps[0]: \"at\": expected [x, z]"),
            (lambda d: d["levels"][0].update(quota=3), "level 1: 4 fixed pick-ups are more than its quota of 3"),
            (lambda d: d["levels"][1].pop("landingsToWin"), "level 2: \"landingsToWin\" is missing"),
            (lambda d: d["levels"][6].update(landingsToWin=-1), "level 7: \"landingsToWin\": expected a whole number"),
            (lambda d: d["levels"][1].update(landingsToWin=1),
             "level 2: \"landingsToWin\" is 1 but the level has no landing spots"),
            (lambda d: d["levels"][2].update(pauseMarker="yes"), "level 3: \"pauseMarker\": expected true or false"),
            (lambda d: d["levels"][9].update(endScreen="win_screen"), "level 10: \"endScreen\": expected one of"),
        ]
        for change, want in cases:
            with self.subTest(want=want):
                with self.assertRaises(level_data.LevelDataError) as e:
                    level_data.check(broken(change))
                self.assertIn(want, str(e.exception))
                self.assertTrue(str(e.exception).startswith("tools/levels.json: "), str(e.exception))

    def test_a_place_the_object_set_does_not_make_is_named(self):
        levels = copy.deepcopy(level_data.LEVELS)
        try:
            level_data.LEVELS[0] = dict(levels[0], pickUps=[{"kind": "Men", "on": "Roof1"}])
            with self.assertRaises(SystemExit) as e:
                level_data.placed_pickups(1, lambda x, z: 0.0)
            self.assertIn("level 1: a pick-up stands on \"Roof1\"", str(e.exception.code))
        finally:
            level_data.LEVELS[:] = levels


if __name__ == "__main__":
    unittest.main()
