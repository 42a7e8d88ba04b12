# SPDX-License-Identifier: MIT
"""The combat kit in the world: projectile and effect templates, the armed craft, the
combat HUD with the radar and the alarms, level 10's turrets and prisoners.

gen_world.py plans level 10 with plan() as it plans every level, calls extend_play_scene()
on the play scene it has built and write_templates() beside its own templates;
gen_training.py builds the training scene from the same pieces.
"""
import math
import os

import level_data
import world_parts

PROJECTILE, SHELL_LAYER, ENEMY, PLAYER, PICKUP, TRIGGER, WATER, GROUND = 12, 1, 11, 9, 10, 14, 4, 8
# What the craft's aiming ray may rest on: the default layer, the ground and the enemy.
AIM_MASK = (1 << 0) | (1 << GROUND) | (1 << ENEMY)
# Projectiles do not meet each other, the lift and capture zones or the people being
# rescued; shells and debris only bounce on the ground.
IGNORED_LAYERS = [[PROJECTILE, PROJECTILE], [PROJECTILE, TRIGGER], [PROJECTILE, PICKUP], [PROJECTILE, SHELL_LAYER],
                  [SHELL_LAYER, SHELL_LAYER], [SHELL_LAYER, PLAYER], [SHELL_LAYER, TRIGGER], [SHELL_LAYER, PICKUP],
                  [SHELL_LAYER, WATER], [SHELL_LAYER, ENEMY]]

# HUD icons by weapon type, in the kit's order: minigun, mini rocket, mortar, rocket, bomb, standard.
WEAPON_ICONS = ["fire", "arrow_up", "dot", "arrow_up", "arrow_down", "dot"]


class Kit:
    """The helpers of gen_world, handed in so that this module stays importable alone."""

    def __init__(self, g):
        self.g = g

    def __getattr__(self, name):
        return getattr(self.g, name)


def _particles(k, name, **f):
    base = dict(looping=False, duration=0.3, playOnAwake=True, emissionRate=0, shape="Sphere", radius=0.3)
    base.update(f)
    return k.obj(name, behaviours=[k.beh("ParticleSystem", **base)])


def _flash(k, color, intensity, rng, fade):
    return [k.beh("Light", type="Point", color=color, intensity=intensity, range=rng), k.beh("FlashLight", LightMult=fade)]


def _body(k, mass=0.2):
    return k.beh("Rigidbody", mass=mass, useGravity=False, angularDrag=0)


# ---------------------------------------------------------------------------------------
# templates

def tracer_round(k):
    # The minigun's round: a glowing streak that flies straight and stings.
    return k.obj("MinigunRound", tag="Projectile", layer=PROJECTILE, behaviours=[
        _body(k, 0.05), k.beh("SphereCollider", radius=0.7, isTrigger=True),
        k.beh("MoverBullet", Lifetime=2, Speed=170, SpeedMax=170),
        k.beh("Damage", Damage=4, Effect="BulletHit")], children=[
        k.part("Tracer", "box", "#ffe27a", (0, 0, 0), (0.09, 0.09, 3.2), emission=True, emissionColor="#ffd24a",
               castShadows=False)])


def missile(k, name, color, speed, damage, explosive, radius, seeker, lifetime, damping, lock):
    # Speed counts per physics step of 0.02 s: 2500 is 50 units a second.
    return k.obj(name, tag="Projectile", layer=PROJECTILE, behaviours=[
        _body(k, 0.3), k.beh("SphereCollider", radius=0.8, isTrigger=True),
        k.beh("MoverMissile", Speed=speed, SpeedMax=speed * 1.4, SpeedMult=speed * 0.4, Noise=[0.4, 0.4, 0.4],
              Damping=damping, LifeTime=lifetime, Seeker=seeker, DistanceLock=lock, TargetLockDirection=0.5),
        k.beh("Damage", Damage=damage, Explosive=explosive, ExplosionRadius=radius, ExplosionForce=600,
              Effect="RocketBlast")], children=[
        k.part("Body", "cylinder", "#e8e8e8", (0, 0, 0), (0.28, 1.5, 0.28), rot=(90, 0, 0)),
        k.part("Nose", "cone", color, (0, 0, 0.95), (0.3, 0.45, 0.3), rot=(90, 0, 0)),
        k.part("Flame", "sphere", "#ffb347", (0, 0, -0.85), (0.35, 0.35, 0.6), emission=True, emissionColor="#ff8c1a",
               castShadows=False),
        k.obj("Smoke", pos=(0, 0, -1.0), behaviours=[k.beh(
            "ParticleSystem", looping=True, duration=1, playOnAwake=True, emissionRate=70, startColor="#e6e6e6aa",
            endColor="#9a9a9a00", startSize=0.5, endSize=4.0, startSpeed=0.6, startLifetime=1.6, gravityModifier=-0.03,
            shape="Sphere", radius=0.15, maxParticles=140)]),
    ])


def bullet_hit(k):
    return k.obj("BulletHit", behaviours=_flash(k, [1, 0.8, 0.4], 1.5, 6, 12), children=[
        _particles(k, "Sparks", burstCount=10, startColor="#fff1a8", endColor="#ff7b0000", startSize=0.35,
                   endSize=0.1, startSpeed=7, startLifetime=0.35, gravityModifier=1.0, maxParticles=12, additive=True),
        _particles(k, "Dust", burstCount=4, startColor="#8a7f6acc", endColor="#8a7f6a00", startSize=0.8, endSize=2.2,
                   startSpeed=1.2, startLifetime=0.8, maxParticles=5)])


def rocket_blast(k):
    return k.obj("RocketBlast", behaviours=[k.beh("Explosion", Force=600, Radius=8, Sounds=["blast"])] +
                 _flash(k, [1, 0.62, 0.25], 2.5, 16, 8), children=[
        _particles(k, "Fire", burstCount=30, startColor="#ffc84acc", endColor="#d2381a00", startSize=0.9, endSize=2.6,
                   startSpeed=6, startLifetime=0.55, gravityModifier=-0.1, radius=0.5, maxParticles=35, additive=True),
        _particles(k, "Smoke", burstCount=16, startColor="#4a4a4a99", endColor="#8a8a8a00", startSize=1.5, endSize=4.5,
                   startSpeed=2.5, startLifetime=1.8, gravityModifier=-0.12, radius=0.8, maxParticles=20)])


def chain_spark(k):
    # What a destroyed turret's blast throws at the nearest turret in front of it: a hot
    # spark that flies straight at its foot and bursts there, taking a share of its armour.
    return k.obj("ChainSpark", tag="Projectile", layer=PROJECTILE, behaviours=[
        _body(k, 0.05), k.beh("SphereCollider", radius=0.6, isTrigger=True),
        k.beh("MoverBullet", Lifetime=2, Speed=90, SpeedMax=90),
        k.beh("Damage", Damage=15, Explosive=True, ExplosionRadius=5, ExplosionForce=300, IgnoreTag=["Player"],
              Effect="RocketBlast")], children=[
        k.part("Glow", "sphere", "#ffb347", (0, 0, 0), (0.5, 0.5, 1.4), emission=True, emissionColor="#ff8c1a",
               castShadows=False)])


def turret_explosion(k):
    # A destroyed turret: a bigger blast, thrown debris, and it clears itself away; its
    # sparks chain to the nearest turret in front of it (thrown from above the wreck).
    return k.obj("TurretExplosion", behaviours=[
        k.beh("ExplosionObject", Prefab="Debris", Num=9, Scale=1, Force=[420, 700, 420], Sounds=["blast"],
              LifeTimeObject=4),
        k.beh("Explosion", Force=1500, Radius=14), k.beh("HitCheck")] + _flash(k, [1, 0.55, 0.2], 8, 45, 5), children=[
        k.obj("Chain", pos=(0, 4, 0), behaviours=[k.beh("ChainDamage", ChainObject="ChainSpark", TargetTag=["Enemy"],
                                                         NumberChain=1, Distance=75, Direction=0.5, Damage=15)]),
        _particles(k, "Fire", burstCount=120, startColor="#ffd24a", endColor="#d2381a00", startSize=2.2, endSize=7,
                   startSpeed=11, startLifetime=1.2, gravityModifier=-0.1, radius=1.5, maxParticles=130, additive=True),
        _particles(k, "Smoke", burstCount=60, startColor="#333333dd", endColor="#77777700", startSize=3, endSize=12,
                   startSpeed=4, startLifetime=4.0, gravityModifier=-0.15, radius=2.0, maxParticles=65)])


def debris(k):
    return k.obj("Debris", layer=SHELL_LAYER, behaviours=[
        k.beh("Rigidbody", mass=1, useGravity=True), k.beh("BoxCollider", size=[0.8, 0.5, 0.8])], children=[
        k.part("Piece", "box", "#4b4f3c", (0, 0, 0), (0.8, 0.5, 0.8))])


def shell(k):
    return k.obj("Shell", layer=SHELL_LAYER, behaviours=[
        k.beh("Rigidbody", mass=0.05, useGravity=True), k.beh("BoxCollider", size=[0.12, 0.12, 0.3])], children=[
        k.part("Case", "cylinder", "#d4a937", (0, 0, 0), (0.1, 0.28, 0.1), rot=(90, 0, 0))])


def muzzle_flash(k):
    return k.obj("MuzzleFlash", behaviours=_flash(k, [1, 0.85, 0.5], 0.7, 4, 14), children=[
        k.part("Glow", "sphere", "#fff3b0", (0, 0, 0.3), (0.3, 0.3, 0.6), emission=True, emissionColor="#ffd24a",
               castShadows=False)])


def templates(k):
    return [tracer_round(k),
            missile(k, "PlayerRocket", "#2e86de", 3000, 30, True, 7, True, 4, 5, 160),
            missile(k, "TurretMissile", "#c0392b", 1700, 3, False, 0, False, 6, 2.2, 0),
            bullet_hit(k), rocket_blast(k), chain_spark(k), turret_explosion(k), debris(k), shell(k), muzzle_flash(k)]


def write_templates(g, write_json, assets):
    k = Kit(g)
    for t in templates(k):
        write_json(os.path.join(assets, "templates", t["name"] + ".json"), t)


# ---------------------------------------------------------------------------------------
# the craft's weapons

def craft_weapons(k, prefix):
    """The minigun under the nose and the rocket pods, for a craft whose path is prefix."""
    w = prefix + "/Weapons" if prefix else "Weapons"
    gun = k.obj("Minigun", pos=(0, -0.95, 2.3), behaviours=[
        k.beh("WeaponLauncher", WeaponType="WeaponMinigun", Missile="MinigunRound", FireRate=0.035, Spread=1.2,
              Ammo=80, AmmoMax=80, ReloadTime=2.5, Shell="Shell", ShellOuter=[w + "/Minigun/Ejector"],
              ShellOutForce=40, ShellLifeTime=2.5, Muzzle="MuzzleFlash", MuzzleLifeTime=0.05,
              SoundGun=["minigun"], SoundReloading="reload", SoundReloaded="reload", IgnoreTag=["Player"],
              TorqueObject=w + "/Minigun/Barrels", TorqueSpeedAxis=[0, 0, 1440], ShowCrosshair=True,
              CrosshairTexture="crosshair", CrosshairTopBand=72, MaxAimRange=120, AimLayerMask=AIM_MASK),
        # Aim assist: the gun mount swings towards the nearest enemy ahead, so a burst need
        # not wait for the whole craft to line up.
        k.beh("AutoLook", HeadBase=w + "/Minigun", TargetTag=["Enemy"], Distance=120, Smooth=3, AimDirection=0.85),
        k.beh("AudioSource", spatialBlend=1, minDistance=6, maxDistance=400, volume=0.8)], children=[
        k.obj("Barrels", children=[k.part("Barrel%d" % i, "cylinder", "#3a3f44",
                                          (0.09 * math.cos(i * 2.094), 0.09 * math.sin(i * 2.094), 0.1),
                                          (0.07, 0.9, 0.07), rot=(90, 0, 0)) for i in range(3)]),
        k.obj("Ejector", pos=(0.25, 0, -0.2), rot=(0, 90, 0)),
    ])
    pods = k.obj("Rockets", pos=(0, -0.6, 0.6), behaviours=[
        k.beh("WeaponLauncher", WeaponType="WeaponRocket", Missile="PlayerRocket", FireRate=0.3, Spread=0.5, Ammo=6,
              AmmoMax=6, ReloadTime=4, Seeker=True, SeekerDistance=220, DistanceLock=220, TimeToLock=0.8,
              AimDirection=0.85, MissileOuter=[w + "/Rockets/PodL", w + "/Rockets/PodR"], SoundGun=["rocket"],
              SoundReloading="reload", SoundReloaded="reload", IgnoreTag=["Player"], ShowCrosshair=True,
              CrosshairTexture="crosshair", CrosshairTopBand=72, TargetLockOnTexture="lockon",
              TargetLockedTexture="lock", MaxAimRange=120, AimLayerMask=AIM_MASK),
        k.beh("AudioSource", spatialBlend=1, minDistance=6, maxDistance=400)], children=[
        k.obj("PodL", pos=(-1.25, 0, 0), children=[k.part("Tube", "cylinder", "#55606b", (0, 0, 0), (0.3, 1.3, 0.3),
                                                           rot=(90, 0, 0))]),
        k.obj("PodR", pos=(1.25, 0, 0), children=[k.part("Tube", "cylinder", "#55606b", (0, 0, 0), (0.3, 1.3, 0.3),
                                                          rot=(90, 0, 0))]),
    ])
    return k.obj("Weapons", behaviours=[k.beh("WeaponController", TargetTag=["Enemy"], ShowCrosshair=True)],
                 children=[gun, pods])


# ---------------------------------------------------------------------------------------
# the combat HUD and the radar (HUD units, anchored to the top-left corner)

RADAR_CENTRE = (1.62, -0.85)  # beside the minimap, below the health bar
RADAR_UNITS = 0.008           # one radar unit in HUD units: 100 across is 160 reference pixels


def radar(k, path):
    d = path + "/Radar"
    s = RADAR_UNITS
    kids = [
        k.sprite("Background", "button_round", (100, 100), color=[0.05, 0.12, 0.18, 0.82]),
        k.sprite("Rim", "map_frame", (104, 104), color=[0.45, 0.85, 1, 0.5]),
        k.sprite("Cross", "white", (1, 92), color=[0.45, 0.85, 1, 0.25]),
        k.sprite("CrossH", "white", (92, 1), color=[0.45, 0.85, 1, 0.25]),
        k.obj("Compass", children=[k.text("N", "N", 11, (0, 41), color="#9fe3ff", bold=True)]),
        k.obj("Markers"),
        k.sprite("PlayerView", "arrow_up", (12, 12), color="#ffffff"),
        k.obj("PointTemplate", active=False, behaviours=[k.beh("Sprite", sprite="dot", size=[9, 9], color="#ff4d4d")]),
        k.obj("ArrowTemplate", active=False, behaviours=[k.beh("Sprite", sprite="arrow_up", size=[9, 9],
                                                               pivot=[0.5, -4.3], color="#ff8c42")]),
        k.obj("RadarCamera", behaviours=[
            {"class": "Camera", "enabled": False, "fields": {"fieldOfView": 60, "near": 1, "far": 2000}},
            k.beh("RadarSystem", RadarDistance=150, Backgroung=d + "/Background", PlayerView=d + "/PlayerView",
                  Compass=d + "/Compass", EnemyTarget=d + "/ArrowTemplate", EnemyPoint=d + "/PointTemplate",
                  Root=d + "/Markers", Viewport=[244, -90, 160, 160],
                  RadarTypeInfo=[{"Type": "Simple", "Icon": "dot", "ArrowIcon": "arrow_up"},
                                 {"Type": "RocketTurrel", "Icon": "dot", "ArrowIcon": "arrow_up"}])]),
    ]
    return k.obj("Radar", pos=(RADAR_CENTRE[0], RADAR_CENTRE[1], 0), scale=(s, s, 1), children=kids)


def alarm(k, name, label, y, color, clip):
    # The warning tone loops while the sign shows: it starts and stops with the object.
    return k.obj(name, pos=(RADAR_CENTRE[0], y, 0), active=False, behaviours=[
        k.beh("AudioSource", clip=clip, loop=True, playOnAwake=True, volume=0.45)], children=[
        k.obj("Back", behaviours=[k.beh("SlicedSprite", sprite="panel_dark", size=[0.86, 0.19], color=color,
                                        borderScale=1 / k.PPU)]),
        k.text("Label", label, 0.1, bold=True)])


HP_READOUT = (2.16, -0.22, 0)  # just right of the play scene's health bar


def combat_hud(k, path, hp_readout=True):
    """The weapon panel below the minimap, the radar and the two alarms beside it; with
    hp_readout, the health readout beside the play scene's bar (a scene with its own health
    display wires that instead)."""
    p = path + "/CombatHUD"
    panel = k.obj("Panel", children=[
        k.obj("Back", pos=(0.62, -1.52, 0), behaviours=[k.beh(
            "SlicedSprite", sprite="panel_dark", size=[1.0, 0.36], color=[0.08, 0.1, 0.14, 0.8], borderScale=1 / k.PPU)]),
        k.sprite("WeaponIcon", "fire", (0.22, 0.22), (0.28, -1.5), color="#ffd24a"),
        k.text("BulletCount", "0/0", 0.15, (0.72, -1.48), bold=True),
        k.obj("ReloadBack", pos=(0.3, -1.645, 0), behaviours=[k.beh("Sprite", sprite="bar_bg", size=[0.66, 0.05],
                                                                   pivot=[0, 0.5], color="#1b1b1b")]),
        k.obj("ReloadBar", pos=(0.3, -1.645, 0), behaviours=[k.beh("UiImage", sprite="bar", size=[0.66, 0.05],
                                                                  pivot=[0, 0.5], color="#4fc3f7")]),
    ])
    # The health readout at the bar's right end: a small heart that drains from the top as
    # the craft is hit, and the points left.
    hp_icon = k.obj("HpIcon", pos=HP_READOUT, behaviours=[k.beh("UiImage", sprite="heart", size=[0.17, 0.17],
                                                              color="#ff5c5c", fillMethod="Vertical")])
    hp_text = k.text("HpValue", "100", 0.11, (HP_READOUT[0] + 0.12, HP_READOUT[1]), bold=True, align="MiddleLeft")
    return k.obj("CombatHUD", behaviours=[
        k.beh("UiAnchor", anchor="TopLeft"),
        k.beh("UIGameController", PlayerUI=p + "/Panel", WeaponIcon=p + "/Panel/WeaponIcon",
              BulletCount=p + "/Panel/BulletCount", ReloadProcess=p + "/Panel/ReloadBar", WeaponIcons=WEAPON_ICONS,
              EnemyRadarAlarm=p + "/RadarAlarm", RocketAlarm=p + "/RocketAlarm",
              **(dict(HpValueText=p + "/HpValue", HpIcon=p + "/HpIcon") if hp_readout else {}))],
        children=([hp_icon, hp_text] if hp_readout else []) + [
        panel, radar(k, p),
        alarm(k, "RadarAlarm", "RADAR LOCK", -1.42, [0.75, 0.55, 0.1, 0.9], "radar"),
        alarm(k, "RocketAlarm", "MISSILE ALERT", -1.64, [0.85, 0.15, 0.12, 0.92], "missile_alarm"),
    ])


def touch_buttons(k, hud_path):
    # With the right thumb's group: FIRE above the beam button, the switch above the engine
    # pad. Hold FIRE for the selected weapon, tap to switch.
    return [
        k.obj("FireButton", pos=(-0.5, 1.78, 0), behaviours=[
            k.beh("UiAnchor", anchor="BottomRight"),
            k.beh("VirtualButton", button="Fire2", size=0.5, icon="fire", color=[0.86, 0.22, 0.18, 0.9])]),
        k.obj("SwitchWeapon", pos=(-1.6, 2.2, 0), behaviours=[
            k.beh("UiAnchor", anchor="BottomRight"),
            k.beh("Sprite", sprite="button_round", size=[0.4, 0.4], color="#34495e"),
            k.beh("Button", target=hud_path, operation="SwitchUpWeapon", size=[0.4, 0.4])], children=[
            k.sprite("Icon", "arrow_right", (0.25, 0.25))]),
    ]


# Texts that name controls are formats: ControlsText fills each {Action} ({A|B} a pair) from
# the live bindings and the device the player used last.
FLIGHT_HELP = ("{Forward|Back} forward, back   {Bank left|Bank right} bank   {Turn left|Turn right} turn\n"
               "{Lift up|Lift down} lift up, down   {Engine up|Engine down} engine   {Lift beam} beam   "
               "{Touch controls} touch controls")
KEYS_HELP = "{Fire} minigun   {Weapon 2} rockets   {Next weapon|Previous weapon} switch weapon"


# ---------------------------------------------------------------------------------------
# level 10: the walled base

BASE = (1009.0, 104.0)
# Turret spots relative to the base centre: the inner corners, the east wall, two outposts.
TURRETS = [(-34, 34), (34, 34), (34, -34), (-34, -34), (38, 2), (-2, -40), (-62, -8), (8, 66)]
# Prisoners on the yard, in two rings around the pad.
PRISONERS = [(r * math.cos(a), r * math.sin(a)) for r, n, a0 in [(17, 4, 0.4), (27, 6, 0.1)]
             for a in [a0 + i * 2 * math.pi / n for i in range(n)]]


def turret(k, name, path, x, y, z, yaw):
    head = path + "/Head"
    return k.obj(name, tag="Enemy", layer=ENEMY, pos=(x, y, z), rot=(0, yaw, 0), behaviours=[
        k.beh("BoxCollider", size=[3.4, 4.6, 3.4], center=[0, 2.3, 0]),
        k.beh("DamageManager", HP=40, Effect="TurretExplosion"),
        k.beh("RadarItem", TargetType="RocketTurrel")], children=[
        k.part("Foot", "cylinder", "#5b5f4a", (0, 0.9, 0), (3.2, 1.8, 3.2)),
        k.part("Stripe", "cylinder", "#c0392b", (0, 1.85, 0), (3.3, 0.18, 3.3), emission=True, emissionColor="#7a1b12"),
        k.obj("Head", pos=(0, 3.0, 0), behaviours=[
            k.beh("AILook", TargetTag=["Player"], Distance=150),
            k.beh("WeaponController", TargetTag=["Player"])], children=[
            k.part("Dome", "sphere", "#6b705c", (0, 0, 0), (2.3, 1.6, 2.3)),
            k.part("TubeL", "cylinder", "#2d3436", (-0.55, 0.15, 1.1), (0.42, 1.8, 0.42), rot=(90, 0, 0)),
            k.part("TubeR", "cylinder", "#2d3436", (0.55, 0.15, 1.1), (0.42, 1.8, 0.42), rot=(90, 0, 0)),
            k.part("Eye", "sphere", "#ff3b30", (0, 0.55, 0.8), (0.3, 0.3, 0.3), emission=True, emissionColor="#ff3b30"),
            k.obj("Launcher", pos=(0, 0.15, 2.1), behaviours=[
                k.beh("WeaponLauncher", WeaponType="WeaponRocket", Missile="TurretMissile", FireRate=2.0, Spread=1,
                      Ammo=4, AmmoMax=4, ReloadTime=4, Seeker=True, SeekerDistance=150, DistanceLock=150,
                      TimeToLock=0.5, AimDirection=0.9, Muzzle="MuzzleFlash", MuzzleLifeTime=0.08,
                      SoundGun=["rocket"], IgnoreTag=["Enemy"], ShowHUD=False),
                k.beh("AudioSource", spatialBlend=1, minDistance=8, maxDistance=350)]),
        ]),
    ])


OLIVE, OLIVE_DARK, CONCRETE, RUST = "#6b7046", "#4b5138", "#9a968a", "#8a5a3a"


def _house(k, name, hf, dx, dz, w, h, d, yaw, walls, roof, kids=(), top=None):
    """A base building standing on the yard: a solid box the craft meets (up to `top`, its
    roof's height) and its look."""
    x, z = BASE[0] + dx, BASE[1] + dz
    top = top or h + 0.25
    return k.obj(name, layer=GROUND, pos=(x, k.ground_y(hf, x, z) - 0.3, z), rot=(0, yaw, 0),
                 behaviours=[k.box_collider((w, top, d), (0, top / 2, 0))], children=[
                     k.part("Walls", "box", walls, (0, h / 2, 0), (w, h, d)),
                     k.part("Roof", "box", roof, (0, h + 0.12, 0), (w + 0.5, 0.25, d + 0.5))] + list(kids))


def base_buildings(k, hf):
    """The enemy base's buildings: barracks along the north wall behind the turrets' line,
    a radar on their roof; the hangar, a garage and the fuel tanks outside the walls, so
    no building stands between a turret and the yard or the way in from the south; a flag
    over the yard. None rises much above the walls."""
    out = []
    # barracks along the north wall, a row of dark windows, the radar dish turning on it
    win = [k.part("Window%d" % i, "box", "#1f2a30", (-18 + i * 6, 3.2, -3.02), (2.0, 1.2, 0.06)) for i in range(7)]
    radar = k.obj("Radar", pos=(8, 5.6, 0), behaviours=[k.beh("FanRotate", RotateAxis="Y", speed=40)], children=[
        k.part("Mast", "cylinder", CONCRETE, (0, 0.8, 0), (0.3, 1.6, 0.3)),
        k.part("Dish", "sphere", "#d9dcd6", (0, 2.0, 0.3), (3.2, 2.2, 0.8), rot=(15, 0, 0)),
        k.part("Horn", "cone", "#2d3436", (0, 2.0, 1.0), (0.3, 0.8, 0.3), rot=(90, 0, 0))])
    out.append(_house(k, "Barracks", hf, 0, 39, 44, 5.4, 6, 0, OLIVE, OLIVE_DARK, win + [
        k.part("Door", "box", "#2b2b24", (0, 1.2, -3.02), (1.6, 2.4, 0.06)), radar]))
    # the hangar outside the east wall: a vaulted roof over wide doors facing south
    out.append(_house(k, "Hangar", hf, 62, 8, 10, 4.5, 20, 90, CONCRETE, OLIVE_DARK, [
        k.part("Vault", "cylinder", OLIVE, (0, 4.5, 0), (10, 20, 5), rot=(90, 0, 0)),
        k.part("Doors", "box", "#3c3f36", (5.02, 2.1, 0), (0.08, 4.0, 12)),
        k.part("Stripe", "box", "#f5c400", (5.06, 4.3, 0), (0.06, 0.4, 12))], top=6.4))
    # a garage outside the west wall, north of the outpost turret
    out.append(_house(k, "Garage", hf, -62, 30, 8, 4.2, 12, 0, CONCRETE, "#5d5f55", [
        k.part("Door1", "box", "#3c3f36", (-4.02, 1.7, -3), (0.06, 3.2, 4)),
        k.part("Door2", "box", "#3c3f36", (-4.02, 1.7, 3), (0.06, 3.2, 4))]))
    # three fuel tanks on their cradles outside the south-west corner
    for i in range(3):
        kids = [k.part("Tank", "capsule", "#b8c0b0" if i != 1 else RUST, (0, 1.9, 0), (2.6, 7.0, 2.6), rot=(90, 0, 0)),
                k.part("Cradle1", "box", "#4a4a44", (0, 0.5, -2.2), (2.4, 1.0, 0.5)),
                k.part("Cradle2", "box", "#4a4a44", (0, 0.5, 2.2), (2.4, 1.0, 0.5))]
        x, z = BASE[0] - 60 + i * 3.4, BASE[1] - 54
        out.append(k.obj("FuelTank%d" % (i + 1), layer=GROUND, pos=(x, k.ground_y(hf, x, z) - 0.2, z),
                         behaviours=[k.box_collider((2.8, 3.2, 7.2), (0, 1.6, 0))], children=kids))
    # sandbags round the yard's middle and a flag over it
    x, z = BASE[0] + 4, BASE[1] - 8
    out.append(k.obj("Flag", pos=(x, k.ground_y(hf, x, z), z), children=[
        k.part("Pole", "cylinder", "#d0d3d4", (0, 5, 0), (0.2, 10, 0.2)),
        k.part("Cloth", "box", "#c0392b", (1.2, 9.2, 0), (2.4, 1.4, 0.05)),
        k.part("Star", "box", "#f5c400", (1.2, 9.2, 0.04), (0.5, 0.5, 0.02), rot=(0, 0, 45))]))
    return out


def level10(k, hf):
    if level_data.pickups(10):
        raise SystemExit("%s: level 10: \"pickUps\": the prisoners stand in rings on the base's yard; leave the list empty"
                         % level_data.SHOWN_PATH)
    bx, bz = BASE
    kids = []
    for i, (dx, dz) in enumerate(PRISONERS):
        x, z = bx + dx, bz + dz
        kids.append(k.obj("Men%d" % (i + 1), template="Men", pos=(x, k.ground_y(hf, x, z), z),
                          rot=(0, (i * 47) % 360, 0)))
    for i, (dx, dz) in enumerate(TURRETS):
        x, z = bx + dx, bz + dz
        yaw = math.degrees(math.atan2(-dx, -dz))  # facing the yard
        kids.append(turret(k, "Turret%d" % (i + 1), "Level10/Turret%d" % (i + 1), x, k.ground_y(hf, x, z) - 0.2, z, yaw))
    return kids


# The level sets this module builds (tools/levels.json says which levels use them).
LEVEL_SETS = {10: level10}
LEVELS = tuple(LEVEL_SETS)


def plan(lv, site):
    # the prisoners stand in the yard: nothing is scattered around the start
    k = Kit(world_parts)
    return world_parts.Plan(scatter=False, build=lambda placed: LEVEL_SETS[lv](k, site.hf))


# ---------------------------------------------------------------------------------------

def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    return None


def _child(o, name):
    return _find(o.get("children", []), name)


def extend_play_scene(g, doc, hf):
    k = Kit(g)
    objects = doc["objects"]
    heli = _find(objects, "Helicopter")
    heli["behaviours"] = heli.get("behaviours", []) + [
        k.beh("WeaponAlarm"),
        k.beh("CraftDamage", HP=100, GroundDamage=0, HitSound=["enemy_shot"]),
        k.beh("ExhaustSmoke")]
    heli["children"] = heli.get("children", []) + [craft_weapons(k, "Helicopter")]
    ui = _find(objects, "UICamera")
    heli_ui = _child(ui, "heliUI")
    heli_ui["children"].append(combat_hud(k, "UICamera/heliUI"))
    mobile = _child(heli_ui, "MobileControls")
    mobile["children"] += touch_buttons(k, "UICamera/heliUI/CombatHUD")
    # Under the key help, so it shows in the keyboard mode only.
    keys = _child(heli_ui, "KeyboardHelp")
    keys.setdefault("children", []).append(k.obj("CombatKeys", pos=(0, 0.3, 0), behaviours=[
        k.beh("TextMesh", text="", fontSize=0.1, alignment="LowerLeft", color=[1, 0.9, 0.6, 0.9], shadow=True,
              shadowOffset=[0.008, -0.008]), k.beh("ControlsText", format=KEYS_HELP)]))
    objects.append(k.obj("Combat", behaviours=[k.beh(
        "CraftCombat", craft="Helicopter", hud="UICamera/heliUI/CombatHUD",
        radar="UICamera/heliUI/CombatHUD/Radar/RadarCamera", weapons="Helicopter/Weapons",
        panels=["UICamera/heliUI/CombatHUD", "UICamera/heliUI/MobileControls/FireButton",
                "UICamera/heliUI/MobileControls/SwitchWeapon", "UICamera/heliUI/KeyboardHelp/CombatKeys"])]))
    ignored = doc["settings"]["physics"]["ignoreLayers"]
    for pair in IGNORED_LAYERS:
        if pair not in ignored:
            ignored.append(pair)
