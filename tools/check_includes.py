#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks which source folder may include which.

The engine (src/platform) never sees the game; inside the engine each service folder
names the folders it includes, and the folders form no circle. The table is the real
graph: an include it does not allow fails, and so does an edge it allows that no file
uses, so the table never claims more than the code does. `platform/engine.h` (the engine
put together) is a row of its own: engine.cpp includes every service, and only the
folders named in ENGINE_USERS and the game may include it. The game's folders sit on top,
may use the engine, and form a house of their own (GAME): each names the game folders it
includes, held to the same rules (no include outside the table, no unused edge, no
circle). Run from anywhere:

    python3 tools/check_includes.py [SRC_DIR]

Exits 1 and lists each offending include (file:line) or table row when a rule is broken.
"""
import os
import re
import sys

# Engine folders and the engine folders each includes (besides itself).
ENGINE = {
    "log": set(),
    "time": set(),
    "draw": set(),
    "core": {"log"},
    "prefs": {"log"},
    "scene": {"core", "log", "time"},
    "input": {"core", "log", "time"},
    "device": {"core", "input", "log", "time"},
    "audio": {"core", "draw", "log", "scene"},
    "window": {"audio", "core", "input", "log"},
    "tween": {"core", "log", "scene"},
    "animation": {"core", "scene"},
    "effects": {"core", "draw", "scene"},
    "terrain": {"core", "draw", "log", "scene"},
    "physics": {"core", "log", "scene", "terrain"},
    "navigation": {"core", "log", "physics", "scene", "terrain"},
    "traffic": {"audio", "core", "log", "scene"},
    "ui": {"core", "input", "log", "scene", "time", "window"},
    "render": {"core", "device", "draw", "effects", "log", "scene", "terrain", "ui", "window"},
    "ads": {"audio", "core", "input", "log", "scene", "ui"},
    # The driver runs the engine put together (its frames, the state of every service).
    "driver": {"core", "engine", "input", "log", "prefs", "render", "scene"},
    # Recorded runs: the input tape, the saves and settings a run starts from, the scene it plays.
    "replay": {"core", "input", "log", "prefs", "scene", "time"},
}
# `platform/engine.h` and `platform/engine.cpp`: the engine put together.
ROOT = "engine"
# Engine folders that may include engine.h, besides engine.cpp and the game.
ENGINE_USERS = {"driver"}
# Game folders and the game folders each includes, from the ground up: the ad service and
# the flight kit use no other game folder; the running level (session, flow, HUD) uses
# both; the level's content (pick-ups, rings, chasers) and the menu-side screens use the
# level; the program uses what it starts.
GAME = {
    "ads": set(),
    "aircraft": set(),
    "level_play": {"aircraft", "ads"},
    "missions": {"level_play"},
    "frontend": {"level_play", "aircraft", "ads"},
    "app": {"level_play", "aircraft"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(rel):
    """'platform/render/x.h' -> ('platform', 'render'); 'platform/engine.h' -> ('platform', 'engine');
    'missions/x.h' -> ('game', 'missions')."""
    parts = rel.split("/")
    if parts[0] == "platform":
        return ("platform", parts[1] if len(parts) > 2 else ROOT)
    return ("game", parts[0])


def circles(graph):
    """One line per folder that a chain of includes leads back to."""
    found = []
    for start in graph:
        stack, seen = [(start, [start])], set()
        while stack:
            node, trail = stack.pop()
            for nxt in graph.get(node, ()):
                if nxt == start:
                    found.append("circle: " + " -> ".join(trail + [nxt]))
                    stack = []
                    break
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append((nxt, trail + [nxt]))
    return found


def stale_rows(table, graph, folders, prefix):
    """Rows for folders that are not there, and allowed edges no file uses."""
    errors = []
    for name, allowed in sorted(table.items()):
        if name not in folders:
            errors.append(f"table row {prefix}{name}: no such folder")
            continue
        for tname in sorted(allowed - graph.get(name, set())):
            errors.append(f"table row {prefix}{name}: allows {prefix}{tname}, which no file of it includes")
    return errors


def check(src, table=None, engine_users=None, game=None):
    table = ENGINE if table is None else table
    engine_users = ENGINE_USERS if engine_users is None else engine_users
    game = GAME if game is None else game
    errors = []
    graph = {}
    folders = set()
    game_graph = {}
    game_folders = set()
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            side, name = folder_of(rel)
            if side == "platform":
                folders.add(name)
            else:
                game_folders.add(name)
            with open(path, encoding="utf-8") as fh:
                for n, line in enumerate(fh, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    tside, tname = folder_of(m.group(1))
                    where = f"{rel}:{n}: includes {m.group(1)}"
                    if side == "game":
                        if name not in game:
                            errors.append(f"{where}: folder {name} is not a known subsystem "
                                          f"(the game's table in {__file__})")
                        elif tside == "game" and tname != name:
                            if tname not in game[name]:
                                errors.append(f"{where}: {name} may not include {tname} "
                                              f"(the game's folders: {name} includes {sorted(game[name]) or 'none'})")
                            game_graph.setdefault(name, set()).add(tname)
                        continue
                    if tside == "game":
                        errors.append(f"{where}: the engine may not include the game")
                        continue
                    if tname == name or name == ROOT:
                        continue  # engine.cpp puts every service together
                    if tname == ROOT and name not in engine_users:
                        errors.append(f"{where}: only engine.cpp, the program and the game include "
                                      f"platform/engine.h; platform/{name} is given what it uses instead")
                        continue
                    if name not in table:
                        errors.append(f"{where}: folder platform/{name} is not in the table of {__file__}")
                    elif tname not in table[name]:
                        errors.append(f"{where}: platform/{name} may not include platform/{tname}")
                    graph.setdefault(name, set()).add(tname)
    # The tables are the graphs: what they allow and no file uses is a stale claim.
    errors += stale_rows(table, graph, folders, "platform/")
    errors += stale_rows(game, game_graph, game_folders, "")
    # A circle would make a table itself wrong; report it even if someone widened it.
    errors += circles(graph) + circles(game_graph)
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
