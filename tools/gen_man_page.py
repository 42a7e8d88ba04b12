#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the manual page packaging/skylift.6 from the game's own declarations.

`skylift --print-manual-json` prints every option as `--help` declares it (the settings'
options among them) and every action's default controls; this tool sets them into the
page's fixed text, so the page and `--help` cannot drift apart. With --check it writes
nothing and exits 1 when the committed page differs (tools/check_generated.py runs it).

    python3 tools/gen_man_page.py [--skylift BUILD/skylift] [--check]

Without --skylift it uses $SKYLIFT_BIN, or build/release/skylift.
"""
import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "packaging", "skylift.6")
# The options a player has no use for on the page: they print tables for the tools.
TOOL_OPTIONS = {"--print-settings-markdown", "--print-manual-json"}

HEAD = r""".TH SKYLIFT 6 "January 2027" "Skylift 0.1.0" "Games"
.\" Written by tools/gen_man_page.py from the game's declarations; do not edit.
.SH NAME
skylift \- helicopter rescue game
.SH SYNOPSIS
.B skylift
.RI [ options ]
.SH DESCRIPTION
.B Skylift
is a single-player 3D helicopter rescue game.
Fly through ten levels against the clock: switch on the lift beam and hover over
stranded people and animals until they rise into the craft, fly through rings,
dodge moving hurdles, water, traffic and gunners, and land on marked spots.
It plays by mouse, touch, keyboard and gamepad.
.PP
The main menu and the pause screen open the settings screen: volumes, full screen,
vsync, UI scale, the touch controls, every key and gamepad button of every action,
privacy and accessibility options.
Every screen can be worked with the arrow keys, or the gamepad's d-pad, A and B alone.
"""

TAIL = r""".PP
Every key and gamepad button can be changed on the settings screen; the help texts of
the game follow the changes.
.SH FILES
.TP
.I $XDG_CONFIG_HOME/skylift/settings.json
The settings (by default under
.IR ~/.config ),
replaced atomically on every change; the window's size, place and full screen are kept
there from run to run.
.TP
.I $XDG_DATA_HOME/skylift/prefs.sqlite
Progress: levels, stars, coins, helicopters (by default under
.IR ~/.local/share ).
.TP
.I $XDG_DATA_HOME/skylift/skylift.log
The log of this run; the four before it are kept as
.IR skylift.log.1 " to " .4 .
.TP
.I $XDG_DATA_HOME/skylift/runs/
Recorded runs:
.I last.skyrun
is the last level run, and
.IR level\-N\-best.skyrun
the fastest win of level N, whose ghost flies along; play one with
.BR \-\-replay .
.TP
.I $XDG_CACHE_HOME/skylift/navmesh/
Navigation meshes built once and kept between runs (by default under
.IR ~/.cache );
deleting the folder loses nothing.
.SH EXIT STATUS
.TP
.B 0
A normal end; with
.BR \-\-script ,
every expectation held; with
.BR \-\-verify ,
the run ended as recorded.
.TP
.B 1
With
.BR \-\-script ,
an expectation failed; with
.BR \-\-verify ,
the run went another way (the first frame that differed is named); or no window or
OpenGL 3.3 context could be had.
.TP
.B 2
An option or value the game does not take, a scene that cannot be loaded, a
malformed script, or a run file that is missing, damaged or from another version.
.TP
.B 3
With
.BR \-\-script
or
.BR \-\-verify ,
the game was told to quit before the script's or the run's end (its window closed,
SIGTERM or SIGINT, its own Quit).
"""


def roff(text):
    """Plain text as roff: backslashes and hyphens escaped, no line starting with a dot."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def options_section(options):
    out = [".SH OPTIONS"]
    for o in options:
        if o["name"] in TOOL_OPTIONS:
            continue
        out.append(".TP")
        if o["argument"]:
            out.append(".BI %s \" %s\"" % (roff(o["name"]), o["argument"]))
        else:
            out.append(".B %s" % roff(o["name"]))
        help_text = o["help"]
        out.append(roff(help_text[0].upper() + help_text[1:] + ("" if help_text.endswith(".") else ".")))
    return out


def controls_section(controls):
    out = [".SH CONTROLS", "The default controls of each action:"]
    for c in controls:
        ways = list(c["keys"]) + list(c["mouse"])
        pad = [PAD_NAMES.get(b, b) for b in c["gamepad"]] or ([c["stick"]] if c["stick"] else [])
        out.append(".TP")
        out.append(".B %s" % roff(c["action"]))
        said = ", ".join(ways) if ways else "no key"
        if pad:
            said += "; gamepad: " + ", ".join(pad)
        out.append(roff(said + "."))
    return out


PAD_NAMES = {"a": "A", "b": "B", "x": "X", "y": "Y", "back": "Back", "start": "Start", "leftshoulder": "LB",
             "rightshoulder": "RB", "leftstick": "L3", "rightstick": "R3", "dpup": "D-pad up",
             "dpdown": "D-pad down", "dpleft": "D-pad left", "dpright": "D-pad right"}


def default_binary():
    return os.environ.get("SKYLIFT_BIN") or os.path.join(ROOT, "build", "release", "skylift")


def page(binary):
    r = subprocess.run([binary, "--print-manual-json"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError(f"{binary} --print-manual-json failed ({r.returncode}):\n{r.stdout}{r.stderr}")
    data = json.loads(r.stdout)
    lines = [HEAD.rstrip("\n")] + options_section(data["options"]) + controls_section(data["controls"])
    return "\n".join(lines) + "\n" + TAIL


def check(binary, page_path=PAGE):
    """What is wrong with the committed page, or None when it is what the game declares."""
    try:
        with open(page_path, encoding="utf-8") as f:
            have = f.read()
    except OSError as e:
        return f"{page_path}: {e.strerror}"
    if have != page(binary):
        return f"{os.path.relpath(page_path, ROOT)}: differs from the game's declarations (run tools/gen_man_page.py)"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--skylift", default=default_binary(), help="the skylift program to ask")
    ap.add_argument("--check", action="store_true", help="write nothing; exit 1 when the page differs")
    args = ap.parse_args()
    if args.check:
        problem = check(args.skylift)
        if problem:
            print(problem)
            return 1
        return 0
    text = page(args.skylift)
    with open(PAGE, "w", encoding="utf-8") as f:
        f.write(text)
    print("packaging/skylift.6 written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
