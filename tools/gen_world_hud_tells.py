# SPDX-License-Identifier: MIT
"""What the play HUD tells the player beyond the level code's own screens: the pick-up
counter, the arrows to the next pick-up and landing spot, the health bar's colour and
hit flash, the lift button's on and off states, captions for the horn and the controls
switch, the quota and time on the task screen, and why a level was lost.

Called by gen_world.hud() with the module's helpers, so it shares their look.
"""

import level_data

PICKUPS = level_data.QUOTAS
SECONDS = level_data.COUNTDOWNS


# The corners the edge arrows keep out of (corner signs, width, height in HUD units): the
# minimap column with the radar, weapon panel and pick-up counter; the pause row with the
# controls switch; the key help along the bottom (the keyboard mode's; with the touch
# controls the arrows stand on a ring round the middle instead).
KEEP_OUT = [[-1, 1, 2.1, 2.1], [1, 1, 1.25, 1.2], [-1, -1, 3.0, 0.56]]


def find(node, name):
    for c in node.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def caption(W, name, label, y, size=0.09):
    return W.text(name, label, size, (0, y), bold=True, color="#ffffff")


def arrow(W, name, color, icon="arrow_up"):
    return W.obj(name, active=False, children=[
        W.sprite("Back", "button_round", (0.5, 0.5), color=[0.06, 0.08, 0.12, 0.7]),
        W.obj("Icon", children=[W.sprite("Arrow", icon, (0.34, 0.34), (0, 0.02), color=color)]),
        W.text("Distance", "", 0.1, (0, -0.36), bold=True, color=color),
    ])


def apply(W, hud_root):
    C = "UICamera"
    kids = hud_root["children"]
    heli_ui = find(hud_root, "heliUI")
    top_left = find(hud_root, "TopLeft")

    # the counter beside the minimap, under the radar and its alarms (the combat HUD's
    # column, the missile alert lowest), clear of the timer in the middle at any width
    top_left["children"].append(W.obj("PickUps", pos=(1.62, -1.93, 0), children=[
        W.obj("Back", behaviours=[W.beh("SlicedSprite", sprite="panel_dark", size=[0.95, 0.32],
                                        color=[0.08, 0.1, 0.14, 0.8], borderScale=W.BORDER)]),
        W.sprite("Icon", "person", (0.22, 0.22), (-0.28, 0), color="#ffd21f"),
        W.obj("Count", pos=(0.12, 0, 0), behaviours=[
            W.beh("TextMesh", text="0/0", fontSize=0.17, bold=True, color="#ffffff"),
            W.beh("PickUpCounter")]),
    ]))

    # what else the level asks, beside the counter: rings, landings or turrets left
    # Both show with the flight controls only: not over the task, pause or end screens.
    kids.append(W.obj("GoalTell", behaviours=[
        W.beh("LevelGoalCounter", panel=C + "/TopLeft/Goal", label=C + "/TopLeft/Goal/Count",
              icon=C + "/TopLeft/Goal/Icon", combat="Combat", flying=C + "/heliUI"),
        W.beh("ShowWhileActive", source=C + "/heliUI", shown=C + "/TopLeft/PickUps")]))
    top_left["children"].append(W.obj("Goal", pos=(2.67, -1.93, 0), active=False, children=[
        W.obj("Back", behaviours=[W.beh("SlicedSprite", sprite="panel_dark", size=[0.95, 0.32],
                                        color=[0.08, 0.1, 0.14, 0.8], borderScale=W.BORDER)]),
        W.sprite("Icon", "ring", (0.22, 0.22), (-0.3, 0), color="#5ce1ff"),
        W.obj("Count", pos=(0.1, 0, 0), behaviours=[
            W.beh("TextMesh", text="", fontSize=0.15, bold=True, color="#ffffff")]),
    ]))

    # health by colour, and a red edge round the view on each hit (the view itself stays
    # clear: the player needs it most just then)
    red = [0.9, 0.08, 0.05, 0]
    edge = 0.36  # half of it shows: each strip's middle lies on the screen's edge
    kids.insert(0, W.obj("HitFlash", active=False, children=[
        W.obj(name, behaviours=[W.beh("UiAnchor", anchor=name), W.beh("Sprite", sprite="white", size=size, color=red)])
        for name, size in [("Top", [40, edge]), ("Bottom", [40, edge]), ("Left", [edge, 24]), ("Right", [edge, 24])]]))
    kids.append(W.obj("HealthTell", behaviours=[W.beh("HealthBarColour", bar=C + "/TopLeft/UFOfilling",
                                                     flash=C + "/HitFlash")]))

    # the lift button: green and "BEAM ON" while the beam is on, a lit dot on its rim
    for c in heli_ui["children"]:
        if c["name"] == "LiftMode":
            c["children"].append(W.sprite("OnDot", "dot", (0.16, 0.16), (0.24, 0.24), color="#7dffb0", active=False))
            c["children"].append(caption(W, "Caption", "BEAM OFF", -0.43, 0.1))
            c["behaviours"].append(W.beh("LiftButtonState", effects=["Helicopter/P", "Helicopter/P2"],
                                         ring=C + "/heliUI/LiftMode/OnDot", caption=C + "/heliUI/LiftMode/Caption"))
        if c["name"] == "Horn":
            c["children"].append(caption(W, "Caption", "HORN", -0.29))

    # the controls switch says what it is
    right = find(hud_root, "RightTop")
    pause_button = find(right, "pause_button")
    switch = find(pause_button, "ChangeControlBt")
    # above it: below, the touch mode's fire button comes up to it
    switch.setdefault("children", []).append(caption(W, "Caption", "CONTROLS", 0.29, 0.08))

    # where to go next when it is off the screen
    heli_ui["children"].append(W.obj("Marker", behaviours=[W.beh(
        "TargetMarker", player="Helicopter", pickupArrow=C + "/heliUI/Marker/PickupArrow",
        landingArrow=C + "/heliUI/Marker/LandingArrow", margin=[1.3, 0.72],
        touchControls=C + "/heliUI/MobileControls", keepOut=KEEP_OUT)], children=[
        arrow(W, "PickupArrow", "#ffd21f"), arrow(W, "LandingArrow", "#5ce1ff")]))

    # the task screen: each level's number and name over its story, the stars and best time
    # earned so far, the hazards by icon, and the quota and time
    task = find(hud_root, "level_task_screen")
    find(task, "Title")["behaviours"][0]["fields"]["text"] = ""
    for i in range(10):
        t = find(task, "Task%d" % (i + 1))
        m, s = divmod(SECONDS[i], 60)
        kids_t = t.setdefault("children", [])
        kids_t.append(W.text("Heading", "LEVEL %d: %s" % (i + 1, level_data.NAMES[i].upper()), 0.22, (0, 0.95),
                             bold=True, color="#ffffff"))
        kids_t.append(W.text(
            "Quota", "Rescue %d   Time %d:%02d" % (PICKUPS[i], m, s), 0.15, (0, -0.78), bold=True, color="#ffd21f"))
        hazards = level_data.HAZARD_LISTS[i]
        width = 1.25
        row = []
        for j, h in enumerate(hazards):
            icon, label = level_data.HAZARDS[h]
            x = (j - (len(hazards) - 1) / 2) * width
            row += [W.sprite("Icon" + label, icon, (0.22, 0.22), (x - 0.35, 0), color="#ff8a65"),
                    W.text("Name" + label, label, 0.12, (x - 0.18, 0), color="#ffccbc", align="MiddleLeft")]
        if row:
            kids_t.append(W.obj("Hazards", pos=(0, -0.5, 0), children=row))
    # the record sits over the stories: the stars the best time earns, and that time
    task["children"].append(W.obj("Record", pos=(W.TASK_COLUMN, 0.78, 0), behaviours=[
        W.beh("TaskRecord", line=C + "/level_task_screen/Record/Line",
              stars=[C + "/level_task_screen/Record/Star%d" % (k + 1) for k in range(3)])], children=[
        W.sprite("Slot%d" % (k + 1), "star_empty", (0.2, 0.2), (-1.05 + k * 0.24, 0), color=[1, 1, 1, 0.5])
        for k in range(3)] + [
        W.sprite("Star%d" % (k + 1), "star", (0.2, 0.2), (-1.05 + k * 0.24, 0), color="#ffd21f", active=False)
        for k in range(3)] + [
        W.obj("Line", pos=(-0.38, 0, 0), behaviours=[
            W.beh("TextMesh", text="", fontSize=0.12, alignment="MiddleLeft", color="#cfd8e3")])]))

    # every end screen: the time and health left and the level's best time
    for screen, y in [("level_complete_screen", -0.38), ("game_complete_screen", -0.38), ("game_over_screen", -0.42),
                      ("game_over_screen_1", -0.42)]:
        find(hud_root, screen)["children"].append(W.obj("Result", pos=(0, y, 0), behaviours=[
            W.beh("TextMesh", text="", fontSize=0.12, color="#cfd8e3"), W.beh("ResultLine")]))

    # the lost level says why, in words and by its icon
    over = find(hud_root, "game_over_screen_1")
    sub = find(over, "Sub")
    sub.setdefault("behaviours", []).append(W.beh("GameOverReason", icon=C + "/game_over_screen_1/Heart"))

    # and the won one how
    won = find(hud_root, "level_complete_screen")
    find(won, "Sub").setdefault("behaviours", []).append(W.beh("LevelCompleteReason"))
