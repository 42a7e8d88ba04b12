#!/usr/bin/env python3
"""Checks which source folder may include which.

The engine (src/platform) never sees the game; inside the engine each service folder
names the folders it may use, and the folders form no circle. The game's subsystems sit
on top and may use the engine and one another. Run from anywhere:

    python3 tools/check_includes.py [SRC_DIR]

Exits 1 and lists each offending include (file:line) when a rule is broken.
"""
import os
import re
import sys

# Engine folders and the engine folders each may include (besides itself).
ENGINE = {
    "log": set(),
    "core": {"log"},
    "time": {"core", "log"},
    "scene": {"core", "log", "time"},
    "draw": {"scene"},
    "tween": {"core", "log", "scene", "time"},
    "prefs": {"core", "log"},
    "input": {"core", "log"},
    "device": {"core", "input", "log"},
    "window": {"audio", "core", "input", "log", "scene", "time"},
    "terrain": {"core", "draw", "log", "scene"},
    "physics": {"core", "log", "scene", "terrain", "time"},
    "navigation": {"core", "log", "physics", "scene", "terrain"},
    "traffic": {"audio", "core", "log", "scene"},
    "animation": {"core", "log", "scene"},
    "traffic": {"audio", "core", "log", "scene"},
    "effects": {"core", "draw", "log", "scene"},
    "audio": {"core", "log", "render", "scene", "time"},
    "ui": {"core", "input", "log", "scene", "time", "window"},
    "render": {"core", "device", "draw", "effects", "input", "log", "scene", "terrain", "ui", "window"},
    "ads": {"audio", "core", "input", "log", "scene", "time", "ui"},
    "driver": {"core", "input", "log", "prefs", "render", "scene", "time", "ui"},
    "replay": {"core", "driver", "input", "log", "prefs", "scene", "time"},
}
GAME = {"level_play", "missions", "aircraft", "frontend", "ads", "app"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(rel):
    """'platform/render/x.h' -> ('platform', 'render'); 'missions/x.h' -> ('game', 'missions')."""
    parts = rel.split("/")
    if parts[0] == "platform":
        return ("platform", parts[1] if len(parts) > 2 else "")  # "" is the engine's own root
    return ("game", parts[0])


def check(src):
    errors = []
    graph = {}
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            side, name = folder_of(rel)
            with open(path, encoding="utf-8") as fh:
                for n, line in enumerate(fh, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    tside, tname = folder_of(m.group(1))
                    where = f"{rel}:{n}: includes {m.group(1)}"
                    if side == "platform":
                        if tside == "game":
                            errors.append(f"{where}: the engine may not include the game")
                            continue
                        if name == "" or tname == name or tname == "":
                            continue  # the engine's root wires every service together
                        if name not in ENGINE:
                            errors.append(f"{where}: folder platform/{name} is not in the table of {__file__}")
                        elif tname not in ENGINE[name]:
                            errors.append(f"{where}: platform/{name} may not include platform/{tname}")
                        graph.setdefault(name, set()).add(tname)
                    elif name not in GAME:
                        errors.append(f"{where}: folder {name} is not a known subsystem")
    # A circle would make the table itself wrong; report it even if someone widened it.
    for start in graph:
        stack, seen = [(start, [start])], set()
        while stack:
            node, trail = stack.pop()
            for nxt in graph.get(node, ()):
                if nxt == start:
                    errors.append("circle: " + " -> ".join(trail + [nxt]))
                    stack = []
                    break
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append((nxt, trail + [nxt]))
    return errors


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    errors = check(src)
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include rule(s) broken")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
