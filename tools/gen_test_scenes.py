#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the two scenes that stand outside the levels: assets/scenes/flighttest.json, the
flying field the flight scripts and the benchmarks fly in (a landing pad with its lights,
a hangar, a tower, tanks and crates, a forest, a road and three rings to fly through, the
player's helicopter spawned by a GameController, and its HUD), and
assets/scenes/showcase.json, the toolkit's showcase the render tests and the frame
benchmark draw (every primitive, three coloured lamps, smoke and sparks, a village among
trees, and a HUD with every kind of element).

The trees and houses stand where they were first scattered: their places and sizes are
the tables below, so that both scenes stay what the tests and benchmarks measured.

Run from the repository root: python3 tools/gen_test_scenes.py
"""
import math
import os

import scene_objects

HERE = os.path.dirname(__file__)
SCENES = os.path.join(HERE, "..", "assets", "scenes")
TOOL = "tools/gen_test_scenes.py"


def o(name, **kw):
    """A scene object with its pose exactly as given (these scenes are not rounded)."""
    return scene_objects.obj(name, rounded=False, **kw)


beh = scene_objects.beh


def mesh(name, pos, scale, shape, color, layer=None, collider=False, rot=None, **look):
    """A primitive mesh, on the ground layer with a box collider when it is solid."""
    bs = [beh("MeshRenderer", mesh=shape, color=color, **look)]
    if collider:
        bs.append(beh("BoxCollider"))
    return o(name, pos=pos, rot=rot, scale=scale, layer=layer, behaviours=bs)


def solid(name, pos, scale, shape, color):
    return mesh(name, pos, scale, shape, color, layer=8, collider=True)


# ---- the flying field ------------------------------------------------------------------

# The forest: x, z, trunk height, crown width, crown height above the ground, colour.
FOREST = [
    (-29.9, 59.8, 3.3018689460797077, 4.127336182599635, 5.117896866423547, "#2f6b34"),
    (-153.5, -87.9, 2.4293963616713237, 3.0367454520891544, 3.7655643605905516, "#2f6b34"),
    (-50.4, 22.3, 2.1814260266877303, 2.7267825333596627, 3.3812103413659815, "#47853e"),
    (129.1, -44.2, 3.165993808920815, 3.9574922611510184, 4.907290403827263, "#2f6b34"),
    (-90.7, -47.7, 3.9525102111858406, 4.9406377639823, 6.126390827338052, "#2f6b34"),
    (-60.3, -22.4, 2.8382780871429305, 3.547847608928663, 4.399331035071542, "#2f6b34"),
    (-65.1, -31.3, 2.194861151989467, 2.7435764399868336, 3.4020347855836737, "#2f6b34"),
    (-122.1, 2.8, 3.5544575499616147, 4.443071937452018, 5.509409202440502, "#47853e"),
    (-49.3, 152.4, 3.3979888674591425, 4.247486084323928, 5.26688274456167, "#3a7d3b"),
    (-94.8, 2.9, 2.8976683808555865, 3.622085476069483, 4.491385990326159, "#2f6b34"),
    (-50.6, 3.5, 3.336431713068791, 4.1705396413359885, 5.171469155256625, "#2a5e31"),
    (-51.4, 80.8, 2.9933495905979757, 3.7416869882474693, 4.639691865426862, "#47853e"),
    (-18.3, 144.9, 2.1299999514321897, 2.662499939290237, 3.301499924719894, "#2a5e31"),
    (-113.8, -150.9, 3.64384957321943, 4.554811966524287, 5.647966838490116, "#2a5e31"),
    (-36.1, -169.8, 2.6940105113769017, 3.367513139221127, 4.175716292634197, "#47853e"),
    (-82.2, 105.3, 2.9873859891139634, 3.734232486392454, 4.6304482831266425, "#3a7d3b"),
    (1.5, 101.7, 3.742843948252599, 4.6785549353157485, 5.801408119791528, "#2f6b34"),
    (-11.3, 63.9, 2.8610433021781514, 3.5763041277226892, 4.434617118376135, "#2a5e31"),
    (-50.9, -181.0, 3.3654461187749036, 4.206807648468629, 5.2164414841011, "#47853e"),
    (12.1, 114.7, 3.1782470074645115, 3.972808759330639, 4.926282861569992, "#2a5e31"),
    (-13.2, 64.8, 3.0691819246002074, 3.836477405750259, 4.757231983130321, "#2a5e31"),
    (138.9, -42.2, 3.0309828661415565, 3.7887285826769457, 4.698023442519412, "#2f6b34"),
    (-165.0, 46.1, 3.903772441663044, 4.879715552078805, 6.050847284577718, "#47853e"),
    (-81.9, 61.0, 2.9630456363303894, 3.7038070454129866, 4.592720736312104, "#47853e"),
    (-28.2, 44.4, 2.0004665638027137, 2.500583204753392, 3.1007231738942056, "#3a7d3b"),
    (-177.8, -41.6, 3.2274745259508624, 4.0343431574385775, 5.002585515223836, "#2f6b34"),
    (94.4, -95.2, 2.297100970661783, 2.8713762133272285, 3.560506504525763, "#2a5e31"),
    (-60.9, 10.0, 2.976136118070822, 3.720170147588527, 4.613010983009774, "#47853e"),
    (-89.5, 11.1, 2.288234980436975, 2.8602937255462186, 3.546764219677311, "#2a5e31"),
    (-6.9, -114.2, 3.384113537690619, 4.2301419221132734, 5.245375983420459, "#2f6b34"),
    (50.8, 175.8, 2.7235049180180213, 3.4043811475225265, 4.221432622927932, "#2f6b34"),
    (4.5, -88.1, 3.285834161390737, 4.107292701738421, 5.093042950155643, "#2f6b34"),
    (-27.5, -78.2, 2.733399583522358, 3.416749479402947, 4.236769354459654, "#3a7d3b"),
    (-47.6, 60.9, 3.083134245560391, 3.8539178069504887, 4.778858080618606, "#2a5e31"),
    (-87.6, -101.3, 3.5767985282082266, 4.470998160260283, 5.544037718722751, "#3a7d3b"),
    (56.5, -153.6, 3.479746040751428, 4.349682550939285, 5.3936063631647135, "#3a7d3b"),
    (36.0, 110.7, 3.462007984950843, 4.327509981188554, 5.366112376673806, "#2f6b34"),
    (28.3, -109.9, 2.3872898920256187, 2.9841123650320234, 3.700299332639709, "#2a5e31"),
    (-171.0, 58.9, 3.97607611640572, 4.97009514550715, 6.162917980428866, "#2a5e31"),
    (-92.3, 17.6, 2.965306604267156, 3.7066332553339447, 4.596225236614091, "#2f6b34"),
    (-138.5, 18.0, 3.59928748969932, 4.49910936212415, 5.578895609033946, "#2f6b34"),
    (-113.3, 95.5, 2.3986388069098106, 2.998298508637263, 3.7178901507102062, "#3a7d3b"),
    (-125.5, 55.3, 2.1734997153404882, 2.7168746441756104, 3.3689245587777568, "#47853e"),
    (-148.7, 35.1, 2.1698384989023007, 2.712298123627876, 3.3632496732985664, "#3a7d3b"),
    (102.5, 143.3, 3.6130039640643923, 4.51625495508049, 5.600156144299808, "#3a7d3b"),
    (-100.4, -84.8, 2.9487138637493295, 3.685892329686662, 4.570506488811461, "#2a5e31"),
    (34.5, -34.9, 2.425559584691624, 3.0319494808645295, 3.7596173562720168, "#3a7d3b"),
    (7.9, -91.9, 3.0887055310459814, 3.860881913807477, 4.787493573121271, "#3a7d3b"),
    (112.9, -84.5, 3.630094064836156, 4.537617581045195, 5.626645800496042, "#47853e"),
    (80.3, -152.5, 2.261526518044248, 2.8269081475553097, 3.505366102968584, "#3a7d3b"),
    (-47.2, -7.0, 2.880249824769887, 3.6003122809623584, 4.464387228393324, "#3a7d3b"),
    (-122.3, -99.3, 2.299604969804685, 2.8745062122558562, 3.5643877031972617, "#3a7d3b"),
    (-148.1, 24.9, 3.1129512498044267, 3.891189062255533, 4.825074437196861, "#2a5e31"),
    (-50.3, -111.1, 2.964974027637727, 3.7062175345471586, 4.595709742838476, "#2f6b34"),
    (39.5, -35.7, 2.382612262322263, 2.978265327902829, 3.693049006599508, "#2f6b34"),
    (16.5, -117.5, 3.1234587733129526, 3.9043234666411903, 4.841361098635076, "#2f6b34"),
    (-125.4, 46.7, 3.0111062617024436, 3.763882827128054, 4.667214705638787, "#3a7d3b"),
    (-38.9, -103.5, 3.066570875158342, 3.833213593947927, 4.753184856495429, "#47853e"),
    (-80.8, -3.9, 3.046419305749766, 3.8080241321872075, 4.721949923912137, "#2a5e31"),
    (154.3, -81.4, 2.4051770544052093, 3.0064713180065112, 3.728024434328074, "#47853e"),
    (-51.9, 19.7, 2.4812775169065397, 3.1015968961331746, 3.8459801512051364, "#2f6b34"),
    (20.7, 86.5, 2.244699774638212, 2.805874718297765, 3.4792846506892285, "#3a7d3b"),
    (128.4, -51.3, 2.732366578921363, 3.4154582236517035, 4.235168197328112, "#2a5e31"),
    (137.3, -124.4, 2.4391756616038394, 3.048969577004799, 3.780722275485951, "#2f6b34"),
    (-92.8, 69.0, 3.9797429094885732, 4.974678636860716, 6.168601509707288, "#3a7d3b"),
    (-93.7, -9.2, 2.3914893322678625, 2.989361665334828, 3.7068084650151865, "#2a5e31"),
    (-58.5, 94.9, 3.4063027503800685, 4.257878437975085, 5.279769263089106, "#47853e"),
    (-66.4, 118.1, 3.0245245689269113, 3.780655711158639, 4.688013081836712, "#2f6b34"),
    (135.2, 116.0, 2.4571077074363226, 3.071384634295403, 3.8085169465262996, "#2f6b34"),
    (59.2, -39.8, 3.5115530957215366, 4.38944136965192, 5.4429072983683815, "#47853e"),
]


def tree(i, x, z, trunk, crown, crown_y, color):
    return o("Tree%d" % i, pos=[x, 0, z], children=[
        o("Trunk", pos=[0, trunk / 2, 0], scale=[0.5, trunk, 0.5],
          behaviours=[beh("MeshRenderer", mesh="cylinder", color="#6b4a2b")]),
        o("Crown", pos=[0, crown_y, 0], layer=8, scale=[crown, crown * 1.5, crown],
          behaviours=[beh("MeshRenderer", mesh="cone", color=color), beh("BoxCollider", size=[0.55, 1, 0.55])]),
    ])


def pad_lights():
    """Eight lights round the pad's rim."""
    out = []
    for i in range(8):
        a = i * math.pi / 4
        out.append(mesh("PadLight%d" % i, [7.4 * math.cos(a), 0.15, 7.4 * math.sin(a)], [0.28, 0.28, 0.28], "sphere",
                        "#ffd23f", emission=True, emissionColor=[1, 0.7, 0.2], castShadows=False))
    return out


def crates():
    """Two layers of three, the upper one staggered."""
    out = []
    for i in range(6):
        col, tier = i % 3, i // 3
        out.append(solid("Crate%d" % i, [16.0 + 1.6 * col, 0.7 + 1.4 * tier, 6.0 if (col + tier) % 2 == 0 else 6.4],
                         [1.4, 1.4, 1.4], "box", "#8a6a3c"))
    return out


def flighttest():
    objects = [
        o("Sun", pos=[0, 0, 0], rot=[48, -35, 0], behaviours=[
            beh("Light", type="Directional", color=[1, 0.95, 0.86], intensity=0.9)]),
        o("Terrain", layer=8, pos=[-400, -18, -400], behaviours=[
            beh("Terrain", generator="valley", size=[800, 100, 800], resolution=129),
            beh("TerrainCollider")]),
        o("Lake", layer=4, pos=[96, -3, 40], behaviours=[
            beh("Water", size=[190, 190], color=[0.16, 0.5, 0.78, 0.82], waveHeight=0.2, waveLength=12,
                waveSpeed=1.1)]),
        o("LandingPad", layer=8, pos=[0, 0.2, 0], scale=[14, 0.4, 14], behaviours=[
            beh("MeshRenderer", mesh="cylinder", color="#3b3f45"),
            beh("BoxCollider", size=[0.72, 1, 0.72])], children=[
            o("Ring", pos=[0, 0.51, 0], scale=[0.86, 0.02, 0.86], behaviours=[
                beh("MeshRenderer", mesh="cylinder", color="#f2c230")]),
            o("Inner", pos=[0, 0.53, 0], scale=[0.78, 0.02, 0.78], behaviours=[
                beh("MeshRenderer", mesh="cylinder", color="#3b3f45")]),
            o("H1", pos=[-0.16, 0.56, 0], scale=[0.06, 0.02, 0.4], behaviours=[
                beh("MeshRenderer", mesh="box", color="#f4f4f4")]),
            o("H2", pos=[0.16, 0.56, 0], scale=[0.06, 0.02, 0.4], behaviours=[
                beh("MeshRenderer", mesh="box", color="#f4f4f4")]),
            o("H3", pos=[0, 0.56, 0], scale=[0.32, 0.02, 0.06], behaviours=[
                beh("MeshRenderer", mesh="box", color="#f4f4f4")])]),
        *pad_lights(),
        solid("Hangar", [-28, 5, 6], [16, 10, 22], "box", "#9aa3ab"),
        solid("HangarRoof", [-28, 10.4, 6], [17, 0.8, 23], "box", "#6c757d"),
        mesh("HangarDoor", [-19.9, 4, 6], [0.3, 8, 14], "box", "#4f5861", layer=8),
        solid("Tower", [22, 9, -18], [5, 18, 5], "box", "#d9d4c7"),
        solid("TowerCab", [22, 19.5, -18], [7, 3, 7], "box", "#6fa9c9"),
        solid("TowerTop", [22, 21.3, -18], [7.6, 0.6, 7.6], "box", "#50565c"),
        o("Windsock", pos=[12, 0, 14], children=[
            o("Pole", pos=[0, 3, 0], scale=[0.15, 6, 0.15], behaviours=[
                beh("MeshRenderer", mesh="cylinder", color="#d0d0d0")]),
            o("Sock", pos=[0, 5.7, 0.9], rot=[-80, 0, 0], scale=[0.6, 2, 0.6], behaviours=[
                beh("MeshRenderer", mesh="cone", color="#f06a1c")])]),
        *[solid("Tank%d" % i, p, [3, 4, 3], "cylinder", "#e8e2d4") for i, p in
          enumerate([[-14, 2, -20], [-10, 2, -22], [-6, 2, -20]])],
        *crates(),
        o("Forest", pos=[0, 0, 0], children=[tree(i, *t) for i, t in enumerate(FOREST)]),
        mesh("Road", [0, 0.03, -60], [400, 0.05, 9], "box", "#55595e", layer=8),
        *[mesh("RoadMark%d" % i, [-190 + 20 * i, 0.07, -60], [6, 0.02, 0.4], "box", "#f4f4f4", castShadows=False)
          for i in range(20)],
        *[mesh("Marker%d" % i, p, [12, 12, 12], "torus", "#ff9f1c", rot=[90, 0, 0], emission=True,
               emissionColor=[0.6, 0.3, 0]) for i, p in enumerate([[0, 30, 80], [40, 36, 150], [-30, 28, 200]])],
        o("CameraRig", pos=[0, 1.7, 0], behaviours=[
            beh("FollowTargetCamera", PositionFolowForce=5, RotationFolowForce=3)], children=[
            o("MainCamera", tag="MainCamera", pos=[0, 5.5, -15], rot=[12, 0, 0], behaviours=[
                beh("Camera", fieldOfView=60, near=0.3, far=1200, clearFlags="Skybox"),
                beh("AudioListener")])]),
        o("Input", pos=[0, 0, 0], behaviours=[
            beh("HelicopterInputModel"),
            beh("InputController", InputModel="Input", isMobile=False),
            beh("InputModeView", InputController="Input", mobileControls="HUD/MobileControls",
                switchKey="ControlsMode")]),
        o("HUD", pos=[0, 0, 0], behaviours=[
            beh("HudCanvas", sortingOrder=0),
            beh("UIGameController", PlayerUI="HUD/Telemetry", UpDragView="HUD/Telemetry/UpDragView",
                HeigthUpView="HUD/Telemetry/HeigthUpView", HeigthView="HUD/Telemetry/HeigthView",
                EngineForceView="HUD/Telemetry/EngineForceView")], children=[
            o("Telemetry", pos=[0, 0, 0], children=[
                o("HeigthUpView", pos=[24, -24, 0], behaviours=[
                    beh("UiAnchor", anchor="TopLeft"),
                    beh("TextMesh", text="To Ground [ 0 ] m", fontSize=24, alignment="UpperLeft", outline=True,
                        outlineWidth=2)]),
                o("HeigthView", pos=[24, -56, 0], behaviours=[
                    beh("UiAnchor", anchor="TopLeft"),
                    beh("TextMesh", text="Heigth  [ 0 ] m", fontSize=24, alignment="UpperLeft", outline=True,
                        outlineWidth=2)]),
                o("UpDragView", pos=[24, -88, 0], behaviours=[
                    beh("UiAnchor", anchor="TopLeft"),
                    beh("TextMesh", text="Up Force [ 0 ] f", fontSize=24, alignment="UpperLeft", outline=True,
                        outlineWidth=2)]),
                o("EngineForceView", pos=[24, -120, 0], behaviours=[
                    beh("UiAnchor", anchor="TopLeft"),
                    beh("TextMesh", text="Engine [ 0 ] ", fontSize=24, alignment="UpperLeft", outline=True,
                        outlineWidth=2)])]),
            o("MobileControls", active=False, pos=[0, 0, 0], children=[
                o("Stick", pos=[210, 210, 0], behaviours=[
                    beh("UiAnchor", anchor="BottomLeft"),
                    beh("VirtualStick", size=260, knobSize=110)]),
                o("TurnPad", pos=[-400, 85, 0], behaviours=[
                    beh("UiAnchor", anchor="BottomRight"),
                    beh("VirtualAxisPad", axis="TurnForce", orientation="Horizontal", size=[250, 100], invert=True,
                        label="TURN", minusSprite="rotate_right", plusSprite="rotate_left")]),
                o("ShiftPad", pos=[-85, 215, 0], behaviours=[
                    beh("UiAnchor", anchor="BottomRight"),
                    beh("VirtualAxisPad", axis="Shift", orientation="Vertical", size=[100, 270], label="LIFT")]),
                o("EnergyPad", pos=[-210, 215, 0], behaviours=[
                    beh("UiAnchor", anchor="BottomRight"),
                    beh("VirtualAxisPad", axis="Energy", orientation="Vertical", size=[100, 270], label="ENGINE")]),
                o("FireButton", pos=[-400, 250, 0], behaviours=[
                    beh("UiAnchor", anchor="BottomRight"),
                    beh("VirtualButton", button="Fire2", size=130, icon="fire")])]),
            o("KeyboardHelp", pos=[24, 24, 0], behaviours=[
                beh("UiAnchor", anchor="BottomLeft"),
                beh("TextMesh", text="", fontSize=20, alignment="LowerLeft", outline=True, outlineWidth=2,
                    color=[1, 1, 1, 0.9]),
                beh("ControlsText",
                    format="{Forward|Back}  forward, back    {Bank left|Bank right}  bank\n"
                           "{Turn left|Turn right}  turn left, right    {Lift up|Lift down}  lift up, down\n"
                           "{Engine up|Engine down}  engine up, down    {Slow flight}  slow\n"
                           "{Touch controls}  on-screen controls")]),
            o("MobileHelp", pos=[0, -40, 0], behaviours=[
                beh("UiAnchor", anchor="Top"),
                beh("TextMesh",
                    text="Left stick: fly (near the centre: fine slow moves)\n"
                         "TURN: turn    ENGINE: engine power    LIFT: hover height",
                    fontSize=20, alignment="UpperCenter", outline=True, outlineWidth=2, color=[1, 1, 1, 0.9])]),
            o("HelpButton", pos=[-90, -130, 0], behaviours=[
                beh("UiAnchor", anchor="TopRight"),
                beh("SlicedSprite", sprite="button", size=[150, 64], color=[0.2, 0.55, 0.3, 0.9]),
                beh("Button", target="HUD/HelpButton", operation="ViewInfo"),
                beh("DemoController", keyboardInfo="HUD/KeyboardHelp", mobileInfo="HUD/MobileHelp",
                    ButtonText="HUD/HelpButton/Caption", InputController="Input")], children=[
                o("Label", pos=[0, 12, 0], behaviours=[
                    beh("TextMesh", text="HELP", fontSize=18, alignment="MiddleCenter", outline=True, outlineWidth=2)]),
                o("Caption", pos=[0, -12, 0], behaviours=[
                    beh("TextMesh", text="SHOW", fontSize=18, alignment="MiddleCenter", outline=True, outlineWidth=2,
                        color=[1, 0.9, 0.5, 1])])]),
            o("ModeButton", pos=[-90, -55, 0], behaviours=[
                beh("UiAnchor", anchor="TopRight"),
                beh("SlicedSprite", sprite="button", size=[150, 64], color=[0.15, 0.45, 0.75, 0.9]),
                beh("Button", target="Input", operation="ChangeCotroller")], children=[
                o("Label", pos=[0, 0, 0], behaviours=[
                    beh("TextMesh", text="CONTROLS", fontSize=22, alignment="MiddleCenter", outline=True,
                        outlineWidth=2)])])]),
        o("SpawnPoint", pos=[0, 1.72, 0]),
        o("Spawner", pos=[0, 0, 0], behaviours=[
            beh("GameController", PlayerTemplate="Helicopter", PlayerInstancePosition="SpawnPoint",
                FollowTargetCamera="CameraRig", InputController="Input", UiGameController="HUD")]),
    ]
    return {"settings": {"render": {"sky": "#5b9be6", "horizon": "#d4e6f5",
                                    "fog": {"color": "#c9deef", "start": 180, "end": 1000}, "ambient": "#6d7d96"}},
            "objects": objects}


# ---- the showcase ----------------------------------------------------------------------

# The trees: number, x, z, size, crown colour.
TREES = [
    (1, -39.94, -48.83, 1.0509032908224556, [0.2, 0.55, 0.25]),
    (2, -57.3, -4.81, 1.2961112748032226, [0.2, 0.55, 0.25]),
    (3, -39.05, 12.37, 0.8799048898649631, [0.16, 0.48, 0.22]),
    (4, -49.8, -44.69, 0.9850890944611607, [0.27, 0.62, 0.3]),
    (5, -44.7, 15.61, 1.1833480813557105, [0.16, 0.48, 0.22]),
    (6, -56.36, 32.57, 1.1386209758800319, [0.27, 0.62, 0.3]),
    (7, -41.17, 28.45, 1.0565553834016417, [0.16, 0.48, 0.22]),
    (9, -58.54, -20.97, 1.0970698157331533, [0.16, 0.48, 0.22]),
    (10, 32.12, -22.57, 1.3881049084955492, [0.2, 0.55, 0.25]),
    (11, -10.96, 65.06, 0.8465722893084774, [0.27, 0.62, 0.3]),
    (12, -30.16, -9.85, 1.2011916295305127, [0.2, 0.55, 0.25]),
    (14, -51.89, -27.81, 1.0345698218799362, [0.16, 0.48, 0.22]),
    (15, -58.72, -1.61, 1.1296639454864223, [0.2, 0.55, 0.25]),
    (16, -31.02, -6.01, 1.0152626991989748, [0.16, 0.48, 0.22]),
    (17, -45.33, -29.85, 0.9400016502085167, [0.16, 0.48, 0.22]),
    (18, 46.35, -36.3, 0.9691584333960426, [0.2, 0.55, 0.25]),
    (20, -60.57, -32.86, 0.8973819126632585, [0.16, 0.48, 0.22]),
    (21, -60.16, -32.97, 1.0257376170838646, [0.27, 0.62, 0.3]),
    (22, -34.68, -14.84, 1.0184980637169694, [0.2, 0.55, 0.25]),
    (23, -53.85, 3.45, 1.386693800088716, [0.16, 0.48, 0.22]),
    (24, -55.69, -15.46, 0.958854135030308, [0.27, 0.62, 0.3]),
    (25, -49.48, 10.61, 0.8162254948533012, [0.27, 0.62, 0.3]),
    (26, -42.68, -28.88, 1.0404106217915103, [0.2, 0.55, 0.25]),
    (27, -42.01, 4.06, 1.2386023954852527, [0.2, 0.55, 0.25]),
    (28, -42.89, 18.67, 1.0065685545529173, [0.27, 0.62, 0.3]),
    (29, -38.24, -34.43, 0.9226240179657338, [0.27, 0.62, 0.3]),
    (30, 46.85, -44.41, 1.0331214462919662, [0.27, 0.62, 0.3]),
    (31, -45.01, 42.59, 0.9995103199187659, [0.27, 0.62, 0.3]),
    (33, -66.14, 16.81, 1.0792123294167308, [0.27, 0.62, 0.3]),
    (34, -49.54, 47.45, 1.3881835660682182, [0.27, 0.62, 0.3]),
    (35, -55.61, 37.43, 0.883550437243921, [0.2, 0.55, 0.25]),
    (36, 45.66, -32.56, 0.9511008868192723, [0.16, 0.48, 0.22]),
    (37, 52.94, -43.0, 0.8911018305577633, [0.27, 0.62, 0.3]),
    (38, -67.38, -2.78, 0.9098647323633192, [0.2, 0.55, 0.25]),
    (39, 38.65, -40.53, 0.8849353826351147, [0.27, 0.62, 0.3]),
    (40, -55.14, 12.84, 0.949096592625854, [0.16, 0.48, 0.22]),
    (41, -31.19, 6.06, 1.2844172856719924, [0.27, 0.62, 0.3]),
    (42, -33.66, 12.74, 1.3659602204080903, [0.16, 0.48, 0.22]),
    (43, -50.8, -44.19, 1.065270852965026, [0.2, 0.55, 0.25]),
    (44, -40.22, -20.64, 0.8734099323914637, [0.2, 0.55, 0.25]),
    (47, -47.39, -3.9, 1.1093630346826155, [0.16, 0.48, 0.22]),
    (49, -67.27, 12.03, 1.0642748610816213, [0.2, 0.55, 0.25]),
    (50, -38.0, 53.93, 0.8504367601822209, [0.16, 0.48, 0.22]),
    (51, -32.14, -43.16, 1.0533525087665967, [0.27, 0.62, 0.3]),
    (52, 44.66, -26.38, 0.889620768442447, [0.27, 0.62, 0.3]),
    (54, -41.18, -2.06, 1.203294319709688, [0.16, 0.48, 0.22]),
    (55, -34.94, -58.01, 1.239848230059388, [0.27, 0.62, 0.3]),
    (56, -35.6, -1.88, 1.1949921927701836, [0.27, 0.62, 0.3]),
    (58, -39.87, -30.16, 0.9191746897948676, [0.27, 0.62, 0.3]),
    (59, 32.04, -41.84, 1.3936628401915079, [0.2, 0.55, 0.25]),
    (61, -32.33, -59.53, 1.0184848113139862, [0.16, 0.48, 0.22]),
    (63, -58.26, -23.74, 1.1936107227250041, [0.2, 0.55, 0.25]),
    (64, -33.02, -48.33, 1.0397067021733555, [0.2, 0.55, 0.25]),
    (67, -30.22, 20.43, 0.8868513273170057, [0.27, 0.62, 0.3]),
    (68, -50.5, 8.09, 1.1026226307532765, [0.2, 0.55, 0.25]),
    (70, 19.2, 64.74, 1.0259709589294546, [0.16, 0.48, 0.22]),
    (71, 33.15, -27.21, 0.8446699999845041, [0.16, 0.48, 0.22]),
    (72, -37.13, 38.34, 0.9384416762284722, [0.27, 0.62, 0.3]),
    (74, -34.45, 36.62, 0.9826502827755396, [0.27, 0.62, 0.3]),
    (75, -51.32, 2.71, 1.0914788287972186, [0.27, 0.62, 0.3]),
    (76, -56.07, -31.7, 1.0937685860284707, [0.27, 0.62, 0.3]),
    (78, -26.37, -48.84, 1.0837671012468835, [0.16, 0.48, 0.22]),
    (79, -32.39, -32.72, 1.3673523661369207, [0.2, 0.55, 0.25]),
]
# The houses: number, x, z, turn, wall width, height and depth, wall colour, roof colour.
HOUSES = [
    (0, 32.17, -22.8, 30, 6.078660729511196, 4.263336397837763, 6.810097220991931, "#f2e6d0", "#8f3b2a"),
    (3, -28.52, -48.65, 30, 6.985934539562981, 3.297828767438601, 6.904890491118801, "#e9d8b4", "#8f3b2a"),
    (5, -43.98, -29.43, 30, 7.717879730727372, 3.4400505044011185, 6.4912273559805715, "#e9d8b4", "#b5523a"),
    (6, -46.85, -31.33, 15, 5.272143524319569, 3.1821886795653063, 6.025865701344775, "#e9d8b4", "#b5523a"),
    (7, 40.22, -30.14, 90, 5.0602451804948805, 3.765675759522372, 7.611846500920839, "#f2e6d0", "#b5523a"),
    (8, 45.32, -43.61, 45, 7.690370401332982, 4.291583425489938, 6.153682278091248, "#e9d8b4", "#c8442f"),
    (9, -48.46, -2.7, 45, 7.291072306685816, 4.936562531995423, 7.412747803477979, "#f2e6d0", "#c8442f"),
    (10, -50.82, -36.01, 45, 6.567096821335424, 4.8829811189382575, 7.046225185145968, "#f2e6d0", "#8f3b2a"),
    (11, 35.99, -54.83, 30, 5.376955313218612, 3.0751834607944755, 6.708146860895756, "#f2e6d0", "#8f3b2a"),
    (12, -55.85, 9.51, 90, 6.748672921770105, 3.4471660672200795, 6.1642458422679125, "#f2e6d0", "#c8442f"),
]
GROUND = 14.4


def showcase_tree(n, x, z, size, crown):
    return o("Tree%d" % n, layer=0, pos=[x, GROUND, z], scale=[size, size, size], children=[
        o("Trunk", pos=[0, 1, 0], scale=[0.6, 2, 0.6],
          behaviours=[beh("MeshRenderer", mesh="cylinder", color=[0.45, 0.3, 0.18])]),
        o("Crown", pos=[0, 4, 0], scale=[3.4, 4.5, 3.4], behaviours=[beh("MeshRenderer", mesh="cone", color=crown)]),
    ])


def house(n, x, z, turn, w, h, d, walls, roof):
    return o("House%d" % n, pos=[x, GROUND, z], rot=[0, turn, 0], children=[
        o("Walls", pos=[0, h / 2, 0], scale=[w, h, d], behaviours=[beh("MeshRenderer", mesh="box", color=walls)]),
        o("Roof", pos=[0, h + 1.2, 0], scale=[w * 1.1, 2.4, d * 1.1],
          behaviours=[beh("MeshRenderer", mesh="cone", color=roof)]),
    ])


def lamp(name, x, color):
    return o(name, pos=[x, 20.4, 14], behaviours=[beh("Light", type="Point", color=color, intensity=1.6, range=14)],
             children=[o("Bulb", scale=[0.6, 0.6, 0.6], behaviours=[
                 beh("MeshRenderer", mesh="sphere", color=color, emission=True, emissionColor=color)])])


def primitives():
    """Every mesh the toolkit makes, in a row on the pad."""
    row = [("box", "#e8483c", {}, None),
           ("sphere", "#3fa7ff", dict(emission=True, emissionColor=[0.1, 0.3, 0.55]), None),
           ("cylinder", "#3cb371", {}, None), ("cone", "#3b82f6", {}, None), ("capsule", "#a855f7", {}, None),
           ("torus", "#ff7a1a", dict(emission=True, emissionColor=[0.9, 0.5, 0.1]), [70, 0, 0]),
           ("plane", "#f0f0f0", {}, [-60, 0, 0])]
    return [mesh("Prim_" + shape, [-18 + 6 * i, 16.9, 20], [3, 3, 3], shape, color, rot=rot, **look)
            for i, (shape, color, look, rot) in enumerate(row)]


def showcase():
    objects = [
        o("MainCamera", tag="MainCamera", pos=[0, 24, -22], rot=[14, 0, 0], behaviours=[
            beh("Camera", fieldOfView=60, near=0.3, far=1000, depth=0, clearFlags="Skybox")]),
        o("RadarCamera", pos=[10, 200, 20], rot=[90, 0, 0], behaviours=[
            beh("Camera", orthographic=True, orthographicSize=90, near=1, far=400, pixelRect=[-16, -32, 200, 200],
                depth=1, clearFlags="SolidColor", backgroundColor="#10243a", cullingMask=8465)]),
        o("Sun", rot=[50, -40, 0], behaviours=[
            beh("Light", type="Directional", color=[1, 0.96, 0.88], intensity=0.85)]),
        o("Terrain", layer=8, pos=[-300, 0, -300], behaviours=[
            beh("Terrain", generator="valley", groundShading=True, waterLevel=12, beachTop=13.2, fieldTop=22,
                rockSlope=0.34, size=[600, 80, 600], resolution=129)]),
        o("Water", layer=4, pos=[0, 12, 0], behaviours=[
            beh("Water", size=[600, 600], color=[0.16, 0.5, 0.8, 0.82], waveHeight=0.25, waveLength=14,
                waveSpeed=1.2)]),
        o("Pad", layer=8, pos=[0, 14.65, 20], scale=[44, 0.5, 16], behaviours=[
            beh("MeshRenderer", mesh="box", color=[0.55, 0.57, 0.6])]),
        o("Helipad", layer=8, pos=[0, 14.92, 50], scale=[14, 1, 14], behaviours=[
            beh("MeshRenderer", mesh="cylinder", color=[0.25, 0.27, 0.3])], children=[
            o("Mark", pos=[0, 0.51, 0], scale=[0.5, 1, 0.12], behaviours=[
                beh("MeshRenderer", mesh="plane", color=[1, 1, 1])])]),
        *primitives(),
        lamp("LampRed", -12, [1, 0.3, 0.2]),
        lamp("LampGreen", 0, [0.3, 1, 0.4]),
        lamp("LampBlue", 12, [0.3, 0.5, 1]),
        o("Smoke", pos=[-28, 14.4, 36], behaviours=[
            beh("ParticleSystem", emissionRate=14, startColor=[0.75, 0.75, 0.78, 0.7], endColor=[0.6, 0.6, 0.65, 0],
                startSize=3, endSize=3, startSpeed=4, startLifetime=5, gravityModifier=-0.05, shape="Cone",
                coneAngle=12, radius=1, maxParticles=200)]),
        o("Sparks", pos=[28, 14.9, 36], behaviours=[
            beh("ParticleSystem", emissionRate=40, burstCount=30, duration=2, startColor=[1, 0.8, 0.3, 1],
                endColor=[1, 0.3, 0.05, 0], startSize=0.8, endSize=0.3, startSpeed=11, startLifetime=1.6,
                gravityModifier=0.8, shape="Cone", coneAngle=20, radius=0.3, maxParticles=300, additive=True)]),
        *[showcase_tree(*t) for t in TREES],
        *[house(*h) for h in HOUSES],
        SHOWCASE_HUD,
    ]
    return {"settings": {"render": {"sky": "#5b9be6", "horizon": "#cfe3f5",
                                    "fog": {"color": "#c6dcef", "start": 150, "end": 900}, "ambient": "#6d7d96"}},
            "objects": objects}


# The HUD: one of each element, anchored round the screen.
SHOWCASE_HUD = \
    o("UICamera", layer=5, pos=[0, 0, 0], behaviours=[beh("HudCanvas")], children=[
        o("top_left", layer=5, pos=[0, 0, 0], behaviours=[beh("UiAnchor", anchor="TopLeft")], children=[
            o("timer_panel", layer=5, pos=[200, -52, 0], behaviours=[
                beh("SlicedSprite", sprite="panel_dark", size=[360, 76], borderScale=0.8)], children=[
                o("timer_icon", layer=5, pos=[-140, 0, 0],
                  behaviours=[beh("Sprite", sprite="clock", size=[50, 50])]),
                o("timer", layer=5, pos=[-102, 0, 0], behaviours=[
                    beh("TextMesh", text="TIME  05:42", fontSize=34, bold=True, alignment="MiddleLeft", shadow=True)])]),
            o("health_panel", layer=5, pos=[200, -132, 0], behaviours=[
                beh("SlicedSprite", sprite="panel_dark", size=[360, 68], borderScale=0.8)], children=[
                o("heart", layer=5, pos=[-140, 0, 0], behaviours=[beh("Sprite", sprite="heart", size=[48, 48])]),
                o("bar_back", layer=5, pos=[28, 0, 0], behaviours=[
                    beh("SlicedSprite", sprite="bar_bg", size=[270, 30])]),
                o("UFOfilling", layer=5, pos=[28, 0, 0], behaviours=[
                    beh("ClippedSprite", sprite="bar", size=[262, 22], color="#3ddc6a", clipRect=[0, 0, 0.7, 1],
                        sliced=True)])]),
            o("coins_panel", layer=5, pos=[145, -206, 0], behaviours=[
                beh("SlicedSprite", sprite="panel_dark", size=[250, 64], borderScale=0.8)], children=[
                o("coin", layer=5, pos=[-88, 0, 0], behaviours=[beh("Sprite", sprite="coin", size=[46, 46])]),
                o("CoinsText", layer=5, pos=[-55, 0, 0], behaviours=[
                    beh("TextMesh", text="1,250", fontSize=30, bold=True, alignment="MiddleLeft", color="#ffd34d",
                        outline=True, outlineWidth=2)])]),
            o("reload_panel", layer=5, pos=[145, -272, 0], behaviours=[
                beh("SlicedSprite", sprite="panel_dark", size=[250, 56], borderScale=0.8)], children=[
                o("label", layer=5, pos=[-105, 0, 0], behaviours=[
                    beh("TextMesh", text="RELOAD", fontSize=18, bold=True, alignment="MiddleLeft")]),
                o("ReloadProcess", layer=5, pos=[30, 0, 0], behaviours=[
                    beh("UiImage", sprite="bar", size=[120, 18], color="#ffb347", fillAmount=0.45,
                        fillMethod="Horizontal")])])]),
        o("top", layer=5, pos=[0, 0, 0], behaviours=[beh("UiAnchor", anchor="Top")], children=[
            o("title", layer=5, pos=[0, -42, 0], behaviours=[
                beh("TextMesh", text="SKYLIFT  TOOLKIT", fontSize=40, bold=True, shadow=True, shadowOffset=[3, -3])]),
            o("stars", layer=5, pos=[0, -100, 0], children=[
                o("star1", layer=5, pos=[-64, 0, 0], behaviours=[beh("Sprite", sprite="star", size=[60, 60])]),
                o("star2", layer=5, pos=[0, 6, 0], behaviours=[beh("Sprite", sprite="star", size=[68, 68])]),
                o("star3", layer=5, pos=[64, 0, 0], behaviours=[beh("Sprite", sprite="star_empty", size=[60, 60])])]),
            o("tip", layer=5, pos=[0, -176, 0], behaviours=[
                beh("SlicedSprite", sprite="panel_dark", size=[500, 80], borderScale=0.8)], children=[
                o("text", layer=5, pos=[0, 0, 0], behaviours=[
                    beh("TextMesh", text="Hover over people with the lift on to raise them into the helicopter.",
                        fontSize=21, maxWidth=460)])])]),
        o("top_right", layer=5, pos=[0, 0, 0], behaviours=[beh("UiAnchor", anchor="TopRight")], children=[
            o("map", layer=5, pos=[-116, -132, 0], behaviours=[
                beh("SlicedSprite", sprite="map_frame", size=[218, 218], fillCenter=False, borderScale=0.6)]),
            o("pause_button", layer=5, pos=[-292, -64, 0], behaviours=[
                beh("Sprite", sprite="button_round", size=[88, 88], color=[0.16, 0.45, 0.85, 1]),
                beh("Button")], children=[
                o("icon", layer=5, pos=[0, 0, 0], behaviours=[beh("Sprite", sprite="pause", size=[44.0, 44.0])])]),
            o("ChangeControlBt", layer=5, pos=[-292, -168, 0], behaviours=[
                beh("Sprite", sprite="button_round", size=[76, 76], color=[0.95, 0.6, 0.15, 1]),
                beh("Button")], children=[
                o("mode", layer=5, pos=[0, 0, 0], behaviours=[beh("Sprite", sprite="Steer", size=[44, 44])])])]),
        o("centre", layer=5, pos=[0, 0, 0], children=[
            o("crosshair", layer=5, pos=[0, 0, 0], behaviours=[beh("Sprite", sprite="crosshair", size=[64, 64])]),
            o("lockon", layer=5, pos=[150, 60, 0], behaviours=[
                beh("Sprite", sprite="lockon", size=[90, 90], color="#ff4040")])]),
        o("bottom", layer=5, pos=[0, 0, 0], behaviours=[beh("UiAnchor", anchor="Bottom")], children=[
            o("buttons", layer=5, pos=[0, 70, 0], children=[
                o("home", layer=5, pos=[-170, 0, 0], behaviours=[
                    beh("Sprite", sprite="button_round", size=[76, 76], color=[0.85, 0.87, 0.92, 1]),
                    beh("Button")], children=[
                    o("icon", layer=5, pos=[0, 0, 0], behaviours=[beh("Sprite", sprite="home", size=[38.0, 38.0])])]),
                o("start", layer=5, pos=[0, 0, 0], behaviours=[
                    beh("SlicedSprite", sprite="button", size=[200, 80], color=[0.45, 0.9, 0.45, 1], borderScale=0.7),
                    beh("Button")], children=[
                    o("icon", layer=5, pos=[-60.0, 0, 0], behaviours=[beh("Sprite", sprite="play", size=[40, 40])]),
                    o("label", layer=5, pos=[16, 0, 0], behaviours=[
                        beh("TextMesh", text="START", fontSize=28, bold=True, color="#1d2636")])]),
                o("locked", layer=5, pos=[170, 0, 0], behaviours=[
                    beh("Sprite", sprite="button_round", size=[76, 76], color=[0.85, 0.87, 0.92, 1]),
                    beh("Button", interactable=False)], children=[
                    o("icon", layer=5, pos=[0, 0, 0],
                      behaviours=[beh("Sprite", sprite="lock", size=[38.0, 38.0])])])])]),
        o("controls_left", layer=5, pos=[0, 0, 0], behaviours=[beh("UiAnchor", anchor="BottomLeft")], children=[
            o("stick", layer=5, pos=[175, 175, 0], behaviours=[beh("VirtualStick", size=250, knobSize=104)]),
            o("energy", layer=5, pos=[352, 150, 0], behaviours=[
                beh("VirtualAxisPad", axis="Energy", orientation="Vertical", size=[92, 230], plusSprite="plus",
                    minusSprite="minus", label="PWR", labelSize=18)])]),
        o("controls_right", layer=5, pos=[0, 0, 0], behaviours=[beh("UiAnchor", anchor="BottomRight")], children=[
            o("fire", layer=5, pos=[-140, 300, 0], behaviours=[
                beh("VirtualButton", button="Fire2", size=136, icon="fire")]),
            o("turn", layer=5, pos=[-190, 86, 0], behaviours=[
                beh("VirtualAxisPad", axis="TurnForce", size=[270, 96], invert=True, plusSprite="rotate_left",
                    minusSprite="rotate_right", label="TURN", labelSize=18)]),
            o("shift", layer=5, pos=[-372, 150, 0], behaviours=[
                beh("VirtualAxisPad", axis="Shift", orientation="Vertical", size=[92, 230], label="LIFT",
                    labelSize=18)]),
            o("lift_button", layer=5, pos=[-300, 330, 0], behaviours=[
                beh("Sprite", sprite="button_round", size=[84, 84], color=[0.2, 0.75, 0.95, 1]),
                beh("Button")], children=[
                o("icon", layer=5, pos=[0, 0, 0], behaviours=[beh("Sprite", sprite="lift", size=[42.0, 42.0])])])])])


if __name__ == "__main__":
    scene_objects.write_json(os.path.join(SCENES, "flighttest.json"), flighttest(), TOOL)
    scene_objects.write_json(os.path.join(SCENES, "showcase.json"), showcase(), TOOL)
    print("flighttest.json and showcase.json written")
