# SPDX-License-Identifier: MIT
"""The ten levels as tools/levels.json describes them, read and checked once.

Every generator that needs a level's start, heading, quota, countdown, landing spots,
object set or fixed pick-ups takes them from here, so the world, the level selection and
the game's level table cannot drift apart. A file that breaks the description stops the
generator with the level and the field at fault, before anything is written.
"""
import json
import math
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels.json")
SHOWN_PATH = "tools/levels.json"
COUNT = 10
OBJECT_SETS = ("scattered", "world_levels_a", "world_levels_b", "world_combat")
PICKUP_KINDS = ("Men", "Cow", "Sheep", "Goat")
# What a level's HUD may show beyond its counter, clock and health; the order is the bits of
# the game's level table.
HUD_PARTS = ("combat", "rings", "ledges", "turrets")
# What can end a level besides the clock, as the task screen names it: (icon, label) by name.
HAZARDS = {"water": ("water", "Water"), "obstacles": ("barrier", "Obstacles"), "traffic": ("car", "Traffic"),
           "gunners": ("fire", "Gunners"), "turrets": ("turret", "Turrets")}
# The screens a win may show; the first is the default.
END_SCREENS = ("level_complete_screen", "game_complete_screen")


class LevelDataError(Exception):
    pass


def _number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def _point(v, sizes):
    return isinstance(v, list) and len(v) in sizes and all(_number(c) for c in v)


def check(doc, where=SHOWN_PATH):
    """The levels of a parsed description, or LevelDataError naming what is wrong."""
    def fail(msg):
        raise LevelDataError("%s: %s" % (where, msg))

    if not isinstance(doc, dict) or not isinstance(doc.get("levels"), list):
        fail("expected an object with a \"levels\" array")
    levels = doc["levels"]
    if len(levels) != COUNT:
        fail("expected %d levels, found %d" % (COUNT, len(levels)))
    fields = {
        "number": (lambda v: isinstance(v, int) and not isinstance(v, bool), "a whole number"),
        "name": (lambda v: isinstance(v, str) and v.strip() != "", "a text"),
        "task": (lambda v: isinstance(v, str) and v.strip() != "", "a text"),
        "start": (lambda v: _point(v, (3,)), "[x, y, z]"),
        "heading": (_number, "a number of degrees"),
        "quota": (lambda v: isinstance(v, int) and not isinstance(v, bool) and v > 0, "a whole number above 0"),
        "countdown": (lambda v: _number(v) and v > 0, "a number of seconds above 0"),
        "landingSpots": (lambda v: isinstance(v, list) and all(_point(p, (2,)) for p in v), "a list of [x, z]"),
        "objectSet": (lambda v: v in OBJECT_SETS, "one of " + ", ".join(OBJECT_SETS)),
        "pickUps": (lambda v: isinstance(v, list), "a list"),
        "hud": (lambda v: isinstance(v, list) and all(p in HUD_PARTS for p in v) and len(set(v)) == len(v),
                "a list of distinct parts out of " + ", ".join(HUD_PARTS)),
        "hazards": (lambda v: isinstance(v, list) and all(h in HAZARDS for h in v) and len(set(v)) == len(v),
                    "a list of distinct hazards out of " + ", ".join(HAZARDS)),
        "landingsToWin": (lambda v: isinstance(v, int) and not isinstance(v, bool) and v >= 0,
                          "a whole number, 0 or more"),
    }
    optional = {
        "pauseMarker": (lambda v: isinstance(v, bool), "true or false"),
        "endScreen": (lambda v: v in END_SCREENS, "one of " + ", ".join(END_SCREENS)),
    }
    for i, lv in enumerate(levels):
        if not isinstance(lv, dict):
            fail("level %d: expected an object" % (i + 1))
        for key, (ok, what) in fields.items():
            if key not in lv:
                fail("level %d: \"%s\" is missing" % (i + 1, key))
            if not ok(lv[key]):
                fail("level %d: \"%s\": expected %s" % (i + 1, key, what))
        for key, (ok, what) in optional.items():
            if key in lv and not ok(lv[key]):
                fail("level %d: \"%s\": expected %s" % (i + 1, key, what))
        unknown = sorted(set(lv) - set(fields) - set(optional))
        if unknown:
            fail("level %d: unknown key \"%s\"" % (i + 1, unknown[0]))
        if lv["number"] != i + 1:
            fail("level %d: \"number\" is %d; the levels are listed 1 to %d in order" % (i + 1, lv["number"], COUNT))
        for j, p in enumerate(lv["pickUps"]):
            at = "level %d: pickUps[%d]" % (i + 1, j)
            if not isinstance(p, dict) or p.get("kind") not in PICKUP_KINDS:
                fail("%s: \"kind\": expected one of %s" % (at, ", ".join(PICKUP_KINDS)))
            if ("at" in p) == ("on" in p):
                fail("%s: give either \"at\" or \"on\"" % at)
            if "at" in p and not _point(p["at"], (2, 3)):
                fail("%s: \"at\": expected [x, z] or [x, y, z]" % at)
            if "on" in p and not (isinstance(p["on"], str) and p["on"]):
                fail("%s: \"on\": expected the name of a place" % at)
            if set(p) - {"kind", "at", "on"}:
                fail("%s: unknown key \"%s\"" % (at, sorted(set(p) - {"kind", "at", "on"})[0]))
        if lv["landingsToWin"] > 0 and not lv["landingSpots"]:
            fail("level %d: \"landingsToWin\" is %d but the level has no landing spots" % (i + 1, lv["landingsToWin"]))
        lv.setdefault("pauseMarker", False)
        lv.setdefault("endScreen", END_SCREENS[0])
        if len(lv["pickUps"]) > lv["quota"]:
            fail("level %d: %d fixed pick-ups are more than its quota of %d" % (i + 1, len(lv["pickUps"]), lv["quota"]))
    return levels


def load(path=PATH):
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        raise LevelDataError("%s: %s" % (SHOWN_PATH, e))
    return check(doc)


try:
    LEVELS = load()
except LevelDataError as e:
    raise SystemExit(str(e))


def level(n):
    """The description of level n (1-based)."""
    return LEVELS[n - 1]


# Start positions (x, y, z) of the ten levels, in order.
STARTS = [tuple(lv["start"]) for lv in LEVELS]
# Landing spots (x, z) of the levels that are won or counted by landing, by level number.
LANDING_SPOTS = {lv["number"]: [tuple(p) for p in lv["landingSpots"]] for lv in LEVELS if lv["landingSpots"]}
NAMES = [lv["name"] for lv in LEVELS]
TASKS = [lv["task"] for lv in LEVELS]
QUOTAS = [lv["quota"] for lv in LEVELS]
COUNTDOWNS = [lv["countdown"] for lv in LEVELS]
HUDS = [lv["hud"] for lv in LEVELS]
HAZARD_LISTS = [lv["hazards"] for lv in LEVELS]


def object_set(n):
    return LEVELS[n - 1]["objectSet"]


def using(module):
    """Numbers of the levels whose objects `module` builds."""
    return [lv["number"] for lv in LEVELS if lv["objectSet"] == module]


def require_builder(n, module, builds):
    """Stops the generator when a level names a module that has no set for it."""
    if n not in builds:
        raise SystemExit("%s: level %d: \"objectSet\": %s builds no object set for level %d (it builds %s)"
                         % (SHOWN_PATH, n, module, n, ", ".join(str(b) for b in sorted(builds)) or "none"))


def pickups(n):
    """Level n's fixed pick-ups as written: dicts with "kind" and "at" or "on"."""
    return LEVELS[n - 1]["pickUps"]


def placed_pickups(n, ground, places=None):
    """Level n's fixed pick-ups as (kind, x, y, z): `ground(x, z)` gives the height of one
    that stands on the ground, `places` the (x, y, z) of each place the object set names."""
    out = []
    for p in pickups(n):
        if "on" in p:
            if not places or p["on"] not in places:
                raise SystemExit("%s: level %d: a pick-up stands on \"%s\", a place its object set (%s) does not make"
                                 % (SHOWN_PATH, n, p["on"], object_set(n)))
            x, y, z = places[p["on"]]
        elif len(p["at"]) == 2:
            x, z = p["at"]
            y = ground(x, z)
        else:
            x, y, z = p["at"]
        out.append((p["kind"], x, y, z))
    return out
