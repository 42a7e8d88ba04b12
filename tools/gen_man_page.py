#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the manual pages packaging/skylift.6 (English) and packaging/skylift.LANG.6 (each
language with a po/LANG.po) from the game's own declarations.

`skylift --print-manual-json` prints every option as `--help` declares it (the settings'
options among them) and every action's default controls; this tool sets them into the
page's fixed text, so the page and `--help` cannot drift apart. Every text of the page
(the fixed text marked with `_` here, the options' help, the actions and key names) is
in the game's catalog (tools/gen_pot.py), and the page in another language takes its
translations from po/LANG.po; a text the catalog lacks stays English. With --check it
writes nothing and exits 1 when a committed page differs (tools/check_generated.py runs it).

    python3 tools/gen_man_page.py [--skylift BUILD/skylift] [--check]

Without --skylift it uses $SKYLIFT_BIN, or build/release/skylift.
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PAGE = os.path.join(ROOT, "packaging", "skylift.6")
# The options a player has no use for on the page: they print tables for the tools.
TOOL_OPTIONS = {"--print-settings-markdown", "--print-manual-json"}
PO_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def _(text):
    """Marks a text of the page for the catalog; `Page.tr` translates it."""
    return text


def languages():
    """The languages with a catalog, as po/ has them."""
    return sorted(os.path.basename(p)[:-3] for p in glob.glob(os.path.join(ROOT, "po", "*.po")))


def path_of(lang):
    return PAGE if lang == "en" else os.path.join(ROOT, "packaging", f"skylift.{lang}.6")


def catalog(lang):
    """msgid -> translation from po/LANG.po (empty for English)."""
    if lang == "en":
        return {}
    sys.path.insert(0, HERE)
    import check_po

    def text(s):
        return re.sub(r"\\(.)", lambda m: PO_ESCAPES.get(m.group(1), m.group(1)), s)

    out = {}
    for (msgid, plural), e in check_po.entries(os.path.join(ROOT, "po", f"{lang}.po")).items():
        if plural is None and not e["obsolete"] and not e["fuzzy"] and e["strs"] and e["strs"][0]:
            out[text(msgid)] = text(e["strs"][0])
    return out


def roff(text):
    """Plain text as roff: backslashes and hyphens escaped, no line starting with a dot."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def prose(text):
    """A text of the catalog as roff: as `roff`, with <b>..</b> and <i>..</i> set in those fonts."""
    text = roff(text)
    for tag, font in (("b", "B"), ("i", "I")):
        text = text.replace(f"<{tag}>", "\\f" + font).replace(f"</{tag}>", "\\fR")
    return text


def sentence(text):
    return text[0].upper() + text[1:] + ("" if text.endswith(".") else ".")


class Page:
    def __init__(self, lang):
        self.lang = lang
        self.texts = catalog(lang)

    def tr(self, text):
        return self.texts.get(text, text)

    def fill(self, pattern, *values):
        out = self.tr(pattern)
        for v in values:
            out = out.replace("{}", v, 1)
        return out

    def option_help(self, o):
        s = o.get("setting")
        if not s:
            return self.tr(o["help"])
        help_text = self.tr(s["help"])
        if s["switch"] == "on":
            return self.fill(_("{} (sets {} on for this run; default {})"), help_text, s["pointer"], s["default"])
        if s["switch"] == "off":
            return self.fill(_("not: {} (sets {} off for this run; default {})"), help_text, s["pointer"],
                             s["default"])
        return self.fill(_("{} (sets {} for this run; default {})"), help_text, s["pointer"], s["default"])

    def options_section(self, options):
        out = [".SH " + self.tr(_("OPTIONS"))]
        for o in options:
            if o["name"] in TOOL_OPTIONS:
                continue
            out.append(".TP")
            if o["argument"]:
                out.append(".BI %s \" %s\"" % (roff(o["name"]), o["argument"]))
            else:
                out.append(".B %s" % roff(o["name"]))
            out.append(roff(sentence(self.option_help(o))))
        return out

    def controls_section(self, controls):
        out = [".SH " + self.tr(_("CONTROLS")), prose(self.tr(_("The default controls of each action:")))]
        for c in controls:
            ways = [self.tr(k) for k in list(c["keys"]) + list(c["mouse"])]
            pad = [self.tr(PAD_NAMES.get(b, b)) for b in c["gamepad"]] or (
                [self.tr(c["stick"])] if c["stick"] else [])
            out.append(".TP")
            out.append(".B %s" % roff(self.tr(c["action"])))
            said = ", ".join(ways) if ways else self.tr(_("no key"))
            if pad:
                said = self.fill(_("{}; gamepad: {}"), said, ", ".join(pad))
            out.append(roff(said + "."))
        return out

    def head(self):
        t = self.tr
        lines = []
        if self.lang != "en":
            lines.append("'\\\" -*- coding: UTF-8 -*-")
        lines += [
            '.TH SKYLIFT 6 "%s" "Skylift 0.1.0" "%s"' % (t(_("January 2027")), t(_("Games"))),
            ".\\\" Written by tools/gen_man_page.py from the game's declarations; do not edit.",
            ".SH " + t(_("NAME")),
            "skylift \\- " + roff(t(_("helicopter rescue game"))),
            ".SH " + t(_("SYNOPSIS")),
            ".B skylift",
            ".RI [ %s ]" % roff(t(_("options"))),
            ".SH " + t(_("DESCRIPTION")),
            prose(t(_("<b>Skylift</b> is a single-player 3D helicopter rescue game. Fly through ten levels "
                      "against the clock: switch on the lift beam and hover over stranded people and animals "
                      "until they rise into the craft, fly through rings, dodge moving hurdles, water, traffic "
                      "and gunners, and land on marked spots. It plays by mouse, touch, keyboard and "
                      "gamepad."))),
            ".PP",
            prose(t(_("The main menu and the pause screen open the settings screen: the language, volumes, "
                      "full screen, vsync, UI scale, the touch controls, every key and gamepad button of every "
                      "action, privacy and accessibility options. Every screen can be worked with the arrow "
                      "keys, or the gamepad's d-pad, A and B alone."))),
        ]
        return lines

    def tail(self):
        t = self.tr

        def item(label, text, font="I"):
            return [".TP", ".%s %s" % (font, roff(label)), prose(t(text))]

        lines = [".PP", prose(t(_("Every key and gamepad button can be changed on the settings screen; the help "
                                  "texts of the game follow the changes.")))]
        lines += [".SH " + t(_("FILES"))]
        lines += item("$XDG_CONFIG_HOME/skylift/settings.json",
                      _("The settings (by default under <i>~/.config</i>), replaced atomically on every change; "
                        "the window's size, place and full screen are kept there from run to run."))
        lines += item("$XDG_DATA_HOME/skylift/prefs.sqlite",
                      _("Progress: levels, stars, coins, helicopters (by default under <i>~/.local/share</i>)."))
        lines += item("$XDG_DATA_HOME/skylift/skylift.log",
                      _("The log of this run; the four before it are kept as <i>skylift.log.1</i> to "
                        "<i>.4</i>."))
        lines += item("$XDG_DATA_HOME/skylift/runs/",
                      _("Recorded runs: <i>last.skyrun</i> is the last level run, and <i>level-N-best.skyrun</i> "
                        "the fastest win of level N, whose ghost flies along; play one with <b>--replay</b>."))
        lines += item("$XDG_CACHE_HOME/skylift/navmesh/",
                      _("Navigation meshes built once and kept between runs (by default under <i>~/.cache</i>); "
                        "deleting the folder loses nothing."))
        lines += [".SH " + t(_("EXIT STATUS"))]
        lines += item("0", _("A normal end; with <b>--script</b>, every expectation held; with <b>--verify</b>, "
                             "the run ended as recorded."), "B")
        lines += item("1", _("With <b>--script</b>, an expectation failed; with <b>--verify</b>, the run went "
                             "another way (the first frame that differed is named); or no window or OpenGL 3.3 "
                             "context could be had."), "B")
        lines += item("2", _("An option or value the game does not take, a scene that cannot be loaded, a "
                             "malformed script, or a run file that is missing, damaged or from another "
                             "version."), "B")
        lines += item("3", _("With <b>--script</b> or <b>--verify</b>, the game was told to quit before the "
                             "script's or the run's end (its window closed, SIGTERM or SIGINT, its own Quit)."),
                      "B")
        return lines


PAD_NAMES = {"a": "A", "b": "B", "x": "X", "y": "Y", "back": "Back", "start": "Start", "leftshoulder": "LB",
             "rightshoulder": "RB", "leftstick": "L3", "rightstick": "R3", "dpup": _("D-pad up"),
             "dpdown": _("D-pad down"), "dpleft": _("D-pad left"), "dpright": _("D-pad right")}


def default_binary():
    return os.environ.get("SKYLIFT_BIN") or os.path.join(ROOT, "build", "release", "skylift")


def manual_json(binary):
    r = subprocess.run([binary, "--print-manual-json"], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError(f"{binary} --print-manual-json failed ({r.returncode}):\n{r.stdout}{r.stderr}")
    return json.loads(r.stdout)


def page(binary, lang="en", data=None):
    data = data or manual_json(binary)
    p = Page(lang)
    lines = p.head() + p.options_section(data["options"]) + p.controls_section(data["controls"]) + p.tail()
    return "\n".join(lines) + "\n"


def check(binary, page_path=None, lang=None):
    """What is wrong with the committed pages (or the one at `page_path`, in `lang`), or None
    when they are what the game declares."""
    data = manual_json(binary)
    if page_path:
        wanted = [(page_path, lang or "en")]
    else:
        wanted = [(path_of(language), language) for language in ["en"] + languages()]
    for path, language in wanted:
        try:
            with open(path, encoding="utf-8") as f:
                have = f.read()
        except OSError as e:
            return f"{path}: {e.strerror}"
        if have != page(binary, language, data):
            return (f"{os.path.relpath(path, ROOT)}: differs from the game's declarations and po/ "
                    "(run tools/gen_man_page.py)")
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--skylift", default=default_binary(), help="the skylift program to ask")
    ap.add_argument("--check", action="store_true", help="write nothing; exit 1 when a page differs")
    args = ap.parse_args()
    if args.check:
        problem = check(args.skylift)
        if problem:
            print(problem)
            return 1
        return 0
    data = manual_json(args.skylift)
    for lang in ["en"] + languages():
        with open(path_of(lang), "w", encoding="utf-8") as f:
            f.write(page(args.skylift, lang, data))
        print(os.path.relpath(path_of(lang), ROOT) + " written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
