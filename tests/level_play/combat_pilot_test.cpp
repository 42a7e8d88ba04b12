// SPDX-License-Identifier: MIT
// Level 10 of the real play scene and the training range flown by the scripted pilot: on
// the keyboard it picks the rockets with the mouse wheel, closes in on each turret, turns
// to face it until the rockets lock, fires with the rocket key and bobs up and down so the
// turrets' straight missiles go by; then it lifts the prisoners. With
// PILOT_RECORD=tests/e2e the flights become the level_10_*.sky scripts.
#include "aircraft/controllers/follow_target_camera.h"
#include "aircraft/weapons/damage_manager.h"
#include "aircraft/weapons/player_damage_manager.h"
#include "aircraft/weapons/weapon_controller.h"
#include "aircraft/weapons/weapon_launcher.h"
#include "level_play/craft_combat.h"
#include "level_play/pilot.h"
#include "platform/ui/text_mesh.h"

using namespace skylift;
using namespace skylift::testing;
using Aerokit::Weapons::WeaponLauncher;
using sky::Vec3;

namespace {

constexpr const char* kBar = "UICamera/TopLeft/UFOfilling";

struct CombatPilot : Pilot {
    bool firing = false;
    int side = 1;   // up or down while it faces a turret
    float slid = 0; // seconds since it last changed
    float minHealth = 1;

    float bar() { return hud::clipWidth(obj(kBar)); }
    const std::string kHp = "UICamera/heliUI/CombatHUD/HpValue";
    std::string hpText() { return obj(kHp)->getBehaviour<sky::TextMesh>()->text; }
    WeaponLauncher* rockets() { return obj("Helicopter/Weapons/Rockets")->getBehaviour<WeaponLauncher>(); }
    Aerokit::Weapons::WeaponController* weapons() {
        return obj("Helicopter/Weapons")->getBehaviour<Aerokit::Weapons::WeaponController>();
    }
    void fire(bool on) {
        if (on == firing) return;
        firing = on;
        // The rocket key, with the rockets picked by the wheel so that they lock before
        // they fly. (Return, the gun's key, also presses the hidden task screen's start
        // button again while the craft flies, which restarts the countdown.)
        if (onKeys) {
            key("Left Alt", on);
            return;
        }
        sky::Input& in = engine.input();
        if (!in.virtualButtonRegistered("Fire2")) in.registerVirtualButton("Fire2");
        in.setVirtualButton("Fire2", on);
        rec.line(std::string("hold Fire2 ") + (on ? "down" : "up"));
    }
    // The HUD's combat tells, each written into the script the first frame it shows.
    std::map<std::string, bool> seen;
    void tell(const std::string& what, bool shows, const std::string& line) {
        if (!shows || seen[what]) return;
        seen[what] = true;
        rec.line(line);
    }
    void watchHud() {
        const std::string hudPath = "UICamera/heliUI/CombatHUD";
        tell("radar lock", active(hudPath + "/RadarAlarm"),
             "expect " + hudPath + "/RadarAlarm active == true");
        tell("missile alert", active(hudPath + "/RocketAlarm"),
             "expect " + hudPath + "/RocketAlarm active == true");
        if (bar() < 1 && !seen["hit"]) {
            EXPECT_EQ(hpText(), std::to_string(static_cast<int>(bar() * 100 + 0.5f)))
                << "the readout follows a hit";
            rec.line("expect " + kHp + " TextMesh.text == \"" + hpText() + "\"");
            rec.line("expect " + hudPath + "/HpIcon UiImage.fillAmount < 1");
        }
        tell("hit", bar() < 1, std::string("expect ") + kBar + " ClippedSprite.clipWidth < 1");
        WeaponLauncher* w = rockets();
        if (w->Reloading && w->ReloadingProcess < 0.9f && !seen["reload"]) {
            tell("reload", true, "expect Helicopter/Weapons/Rockets WeaponLauncher.Reloading == true");
            rec.line("expect " + hudPath + "/Panel/BulletCount TextMesh.text == \"0/6\"");
            rec.line("expect " + hudPath + "/Panel/ReloadBar UiImage.fillAmount > 0");
            rec.line("expect " + hudPath + "/Panel/ReloadBar UiImage.fillAmount < 1");
        }
        if (weapons()->CurrentWeapon == 1)
            tell("rockets", true, "expect Helicopter/Weapons WeaponController.CurrentWeapon == 1");
        if (gm().level_completed) return;
        if (!seen["magazine"] && !w->Reloading && w->Ammo == 4) {
            tell("magazine", true, "expect " + hudPath + "/Panel/BulletCount TextMesh.text == \"4/6\"");
        }
        // A destroyed turret's sparks chain to a neighbour: 15 off its 40, with no rocket.
        for (int i = 1; i <= 8 && !seen["chained"]; ++i)
            if (sky::SceneObject* t = obj("Level10/Turret" + std::to_string(i)))
                if (auto* d = t->getBehaviour<Aerokit::Weapons::DamageManager>(); d && d->HP == 25)
                    tell("chained", true, "expect " + t->path() + " DamageManager.HP == 25");
        if (!seen["marker"]) {
            sky::SceneObject* markers = obj(hudPath + "/Radar/Markers");
            if (markers && markers->transform().childCount() > 0) {
                sky::SceneObject& m = markers->transform().child(0)->sceneObject();
                tell("marker", m.activeInHierarchy(), "expect " + m.path() + " active == true");
            }
        }
    }
    void frame() {
        tick();
        watchHud();
        if (getenv("PILOT_DEBUG") && engine.time().frameCount % 30 == 0) {
            const Vec3 c = heli->transform().position();
            std::printf("t %.1f craft %.1f %.1f %.1f yaw %.0f bar %.2f lock %s ammo %d fire %d left %zu\n",
                        engine.time().time, c.x, c.y, c.z, heli->transform().eulerAngles().y, bar(),
                        rockets()->target ? rockets()->target->name().c_str() : "-", rockets()->Ammo, firing,
                        turrets().size());
        }
        minHealth = std::min(minHealth, bar());
    }
    // The turrets still standing, nearest first.
    std::vector<sky::SceneObject*> turrets() {
        std::vector<sky::SceneObject*> out;
        for (int i = 1; i <= 8; ++i)
            if (sky::SceneObject* t = obj("Level10/Turret" + std::to_string(i)); t && !t->destroyed())
                out.push_back(t);
        const Vec3 c = heli->transform().position();
        std::sort(out.begin(), out.end(), [&](auto* a, auto* b) {
            return glm::length(a->transform().position() - c) < glm::length(b->transform().position() - c);
        });
        return out;
    }
    void holdHeightAt(float y) {
        y += courseOffset().y;
        const float h = heli->transform().position().y;
        hold("Shift", h < y - 0.6f ? 1.f : (h > y + 0.6f ? -1.f : 0.f));
    }
    // One frame facing `at` from `range` away, sliding from side to side, firing the
    // moment the rockets have a lock.
    void engage(Vec3 at, float range, float y) {
        at = offCourse(at, heli->transform().position());
        const Heading h = headingTo(at);
        const float bearing = h.bearing, dist = h.dist;
        hold("TurnForce", std::fabs(bearing) > 3 && std::fabs(bearing) > std::fabs(h.yawRate) * 0.6f
                              ? (bearing > 0 ? -1.f : 1.f)
                              : 0.f);
        hold("Vertical",
             std::fabs(bearing) < 30 && std::fabs(dist - range) > 8 ? (dist > range ? 1.f : -1.f) : 0.f);
        slid += kFrame;
        if (slid > 1.6f) {
            slid = 0;
            side = -side;
        }
        // The craft cannot slide sideways; it bobs up and down across the line of fire.
        holdHeightAt(side > 0 ? y : y - 5);
        WeaponLauncher* w = rockets();
        fire(w->target && !w->Reloading && std::fabs(bearing) < 20);
        frame();
    }
    // Flies towards (x, z) at height y, one frame; the turn and stick as steer() has them.
    void approach(Vec3 to, float y) {
        fire(false);
        holdHeightAt(y);
        steer(to);
        if (getenv("PILOT_DEBUG") && engine.time().frameCount % 60 == 0)
            std::printf("approach bar %.2f\n", bar());
        minHealth = std::min(minHealth, bar());
    }
    // Destroys every turret of the base in turn, nearest first; false when the level ended.
    bool clearTheBase(float range, float y, float limit) {
        float t = 0;
        for (auto left = turrets(); !left.empty() && t < limit; left = turrets()) {
            sky::Ref<sky::SceneObject> target = left.front();
            const Vec3 tp = target->transform().position();
            Vec3 away = heli->transform().position() - tp;
            away.y = 0;
            const Vec3 stand = tp + glm::normalize(away) * range;
            auto standing = [&] { return target && !target->destroyed(); };
            while (t < limit && !gm().game_over && standing() &&
                   std::hypot(heli->transform().position().x - stand.x,
                              heli->transform().position().z - stand.z) > range * 0.25f &&
                   glm::length(heli->transform().position() - tp) > range * 1.15f) {
                approach(stand, y);
                t += kFrame;
            }
            while (t < limit && !gm().game_over && standing()) {
                engage(tp, range, y);
                t += kFrame;
            }
            if (gm().game_over) break;
        }
        fire(false);
        return turrets().empty() && !gm().game_over;
    }
    void deliverPrisoners() {
        if (onKeys) { // the beam key
            key("B", true);
            frame();
            key("B", false);
            frame();
        } else {
            p().ParticlesOnOff();
            rec.line("call play ParticlesOnOff");
        }
        ASSERT_TRUE(obj("Helicopter/P")->activeSelf() || obj("Helicopter/P2")->activeSelf())
            << "the beam is off";
        for (int i = 1; i <= 10; ++i) {
            sky::SceneObject* o = obj("Level10/Men" + std::to_string(i));
            ASSERT_NE(o, nullptr);
            ASSERT_TRUE(hoverOver(
                o->transform().position(), [&] { return !o->activeSelf(); }, 60))
                << o->name();
            // The readout beside the bar counts the fifth each capture gives back.
            frame();
            const std::string shown = std::to_string(static_cast<int>(bar() * 100 + 0.5f));
            EXPECT_EQ(hpText(), shown) << "after " << o->name();
            if (i == 1) rec.line("expect " + kHp + " TextMesh.text == \"" + shown + "\"");
        }
    }
};

const char* kHeader = "# Recorded by tests/level_play/combat_pilot_test.cpp (PILOT_RECORD=tests/e2e).\n";

} // namespace

TEST_F(CombatPilot, TheEnemyBaseIsWonByShootingEveryTurretAndLiftingThePrisoners) {
    engine.prefs().setInt("Level", 10);
    rec.line("pref Level 10");
    onKeys = true;
    begin(10);
    // The start lies outside every turret's reach, the base ahead.
    const Vec3 start = heli->transform().position();
    for (sky::SceneObject* t : turrets())
        EXPECT_GT(glm::length(t->transform().position() - start), 150.f) << t->path();
    EXPECT_EQ(bar(), 1.f) << "nothing shoots at the craft on its pad";
    rec.line(std::string("expect ") + kBar + " ClippedSprite.clipWidth == 1");
    rec.line("expect UICamera/heliUI/CombatHUD/RadarAlarm active == false");
    ASSERT_TRUE(obj("Combat")->getBehaviour<CraftCombat>()->armed);
    rec.line("expect Combat CraftCombat.armed == true");
    EXPECT_EQ(weapons()->CurrentWeapon, 0) << "the gun first";
    // The rockets, with a turn of the mouse wheel.
    engine.input().addScroll(1);
    rec.line("scroll 1");
    frame();
    frame();
    ASSERT_EQ(weapons()->CurrentWeapon, 1);
    ASSERT_TRUE(clearTheBase(40, 33, 400))
        << "health " << bar() << "; " << turrets().size() << " turrets left";
    EXPECT_LT(minHealth, 1.f) << "the turrets got some shots in";
    for (const char* t : {"radar lock", "missile alert", "hit", "reload", "magazine", "marker", "chained"})
        EXPECT_TRUE(seen[t]) << t << " never showed";
    EXPECT_GT(bar(), 0.f);
    fly(1);
    rec.line("expect Combat CraftCombat.turretsLeft == 0");
    rec.line(std::string("expect ") + kBar + " ClippedSprite.clipWidth < 1");
    rec.line(std::string("expect ") + kBar + " ClippedSprite.clipWidth > 0");
    std::printf("level 10: base cleared at %.1f s, health %.2f (lowest %.2f)\n", engine.time().time, bar(),
                minHealth);
    deliverPrisoners();
    EXPECT_TRUE(gm().level_completed);
    fly(3.5f);
    EXPECT_TRUE(active("UICamera/game_complete_screen"));
    EXPECT_FALSE(gm().game_over);
    rec.line("expect GameManager level_completed == true");
    rec.line("expect GameManager game_over == false");
    rec.line("expect GameManager totalPickUps == 0");
    rec.line("expect UICamera/game_complete_screen active == true");
    rec.save(
        "level_10_combat_win",
        std::string(
            "# Level 10, the enemy base: from the pad south of the walls the pilot picks the rockets\n"
            "# with the on-screen switch, closes in on each turret, faces it until the rockets lock\n"
            "# and fires, bobbing up and down as the turrets' missiles come; with the base\n"
            "# cleared it lifts the ten prisoners off the yard, which shows the game-complete screen.\n") +
            kHeader);
}

TEST_F(CombatPilot, HoveringOverTheYardTheTurretsShootTheHealthBarEmpty) {
    engine.prefs().setInt("Level", 10);
    rec.line("pref Level 10");
    begin(10);
    const Vec3 yard(1009, 0, 104);
    for (float t = 0; t < 120 && !gm().game_over; t += kFrame) {
        holdHeightAt(27);
        steer(yard);
        watchHud();
        minHealth = std::min(minHealth, bar());
    }
    ASSERT_TRUE(gm().game_over) << "health " << bar();
    EXPECT_LE(bar(), 0.f);
    EXPECT_TRUE(seen["radar lock"] && seen["hit"]);
    fly(2);
    EXPECT_FALSE(obj("Combat")->getBehaviour<CraftCombat>()->armed);
    EXPECT_EQ(turrets().size(), 8u) << "the pilot never fired";
    rec.line("expect GameManager game_over == true");
    rec.line(std::string("expect ") + kBar + " ClippedSprite.clipWidth <= 0");
    rec.line("expect Combat CraftCombat.armed == false");
    rec.line("expect Combat CraftCombat.turretsLeft == 8");
    rec.line("expect Helicopter active == true");
    rec.save("level_10_turret_loss",
             std::string(
                 "# Level 10: the pilot flies from the pad over the walls and hovers above the yard without\n"
                 "# firing; the turrets lock on (the radar alarm), their missiles drain the health bar, and\n"
                 "# the empty bar ends the level.\n") +
                 kHeader);
}

namespace {

// The training range, in the keyboard mode its scene starts in.
struct TrainingPilot : PlayFixture {
    Recorder rec;
    void frames(float seconds) {
        for (int n = static_cast<int>(seconds / kFrame + 0.5f); n > 0; --n) {
            engine.frame(kFrame);
            ++rec.pending;
        }
    }
    sky::SceneObject* craft() { return obj("TrainingCraft"); }
    sky::SceneObject* followed() {
        auto* cam = obj("CameraRig")->getBehaviour<::FollowTargetCamera>();
        return cam ? cam->Target.get() : nullptr;
    }
    int hp() { return craft()->getBehaviour<Aerokit::Weapons::PlayerDamageManager>()->HP; }
};

} // namespace

// The craft rises off the pad and waits in the turrets' reach until their missiles bring it
// down; three seconds later the spawner has a new one on the pad.
TEST_F(TrainingPilot, ATurretShootsTheCraftDownAndANewOneStandsOnThePad) {
    ASSERT_TRUE(engine.scenes().loadScene("training"));
    rec.line("scene training");
    frames(0.5f);
    rec.line("expect CameraRig FollowTargetCamera.Target == \"TrainingCraft\"");
    ASSERT_EQ(followed(), craft());
    // Off the pad to the hover height, in the turrets' reach.
    frames(3);
    // Waits in the turrets' reach for the shoot-down, watching its health fall.
    sky::Ref<sky::SceneObject> first = craft();
    int lastHp = hp();
    bool hit = false;
    float waited = 0;
    for (; first && waited < 400; waited += kFrame) {
        frames(kFrame);
        if (first && hp() < lastHp) {
            if (!hit) rec.line("expect TrainingCraft PlayerDamageManager.HP < 100");
            hit = true;
            lastHp = hp();
        }
    }
    ASSERT_FALSE(first) << "still flying after " << waited << " s, HP " << lastHp;
    EXPECT_TRUE(hit);
    EXPECT_LE(lastHp, 3) << "the last missile (3 points) emptied it";
    frames(kFrame);
    EXPECT_EQ(followed(), nullptr);
    rec.line("expect CameraRig FollowTargetCamera.Target == null");
    frames(2.8f);
    EXPECT_EQ(followed(), nullptr);
    rec.line("expect CameraRig FollowTargetCamera.Target == null");
    frames(0.3f);
    ASSERT_NE(craft(), nullptr);
    EXPECT_EQ(followed(), craft());
    EXPECT_EQ(hp(), 100);
    rec.line("expect CameraRig FollowTargetCamera.Target == \"TrainingCraft\"");
    rec.line("expect TrainingCraft PlayerDamageManager.HP == 100");
    rec.line("expect UICamera/CombatHUD/Panel active == true");
    rec.save(
        "training_respawn",
        std::string("# The training range: the craft rises off the pad to its hover height, in the reach of\n"
                    "# the four turrets, whose missiles bring it down; the camera lets go of it, and three\n"
                    "# seconds later a new craft stands on the pad with full health.\n") +
            kHeader);
}
