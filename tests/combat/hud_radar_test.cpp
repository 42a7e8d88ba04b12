// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <cmath>

#include "aircraft/controllers/player_controller.h"
#include "aircraft/controllers/ui_game_controller.h"
#include "aircraft/radar/radar_item.h"
#include "aircraft/radar/radar_system.h"
#include "aircraft/weapons/alarm/weapon_alarm.h"
#include "aircraft/weapons/player_damage_manager.h"
#include "combat_fixture.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_image.h"

using namespace Aerokit::Weapons;
using Aerokit::Controllers::PlayerController;
using Aerokit::Controllers::UIGameController;
using combat_test::CombatTest;

namespace {

// Checks what the player sees on the HUD and the radar as the game state changes. HudTest wires a
// HUD controller to bare text, image and sprite objects, and makePlayer links a player to it;
// tests then fire weapons, send damage or raise alarms and read the widgets back. RadarTest does
// the same for a radar display with marker templates: items enter the scene, and the tests look at
// the point and arrow the radar keeps for them. Both displays are fully wired before they are
// activated and given their player.
struct HudTest : CombatTest {
    UIGameController* hud = nullptr;
    sky::SceneObject* player = nullptr;
    WeaponController* weapons = nullptr;
    sky::SceneObject* hudObject = nullptr;

    // Creates the widget as a child of hudObject, so that field must be set first; textOf later
    // finds it under the path HUD/name.
    sky::SceneObject& text(const std::string& name) {
        auto& o = engine.createObject(name, hudObject);
        o.addBehaviour<sky::TextMesh>();
        return o;
    }
    std::string textOf(const std::string& name) {
        return engine.find("HUD/" + name)->getBehaviour<sky::TextMesh>()->text;
    }
    float fillOf(const std::string& name) {
        return engine.find("HUD/" + name)->getBehaviour<sky::UiImage>()->fillAmount;
    }

    void SetUp() override {
        auto& h = engine.createObject("HUD");
        hudObject = &h;
        h.setActive(false);
        hud = &h.addBehaviour<UIGameController>();
        hud->BulletCount = &text("Bullets");
        hud->HpValueText = &text("Hp");
        auto& icon = engine.createObject("Icon", &h);
        icon.addBehaviour<sky::Sprite>();
        hud->WeaponIcon = &icon;
        for (const char* n : {"Reload", "HpBar"})
            engine.createObject(n, &h).addBehaviour<sky::UiImage>();
        hud->ReloadProcess = h.transform().find("Reload")->sceneObject();
        hud->HpIcon = &h.transform().find("HpBar")->sceneObject();
        hud->EnemyRadarAlarm = &engine.createObject("RadarAlarm", &h);
        hud->RocketAlarm = &engine.createObject("RocketAlarm", &h);
        // The weapon type picks the entry: the minigun shows entry 0 and WeaponRocket entry 3, so
        // the order matters as much as the contents.
        hud->WeaponIcons = {"gun", "minirocket", "mortar", "rocket", "bomb", "standard"};
        h.setActive(true);
    }

    // A player with a minigun (10 rounds) and rockets (3 of 4), health and an alarm.
    void makePlayer(bool withHealth = true, bool withAlarm = true, bool withWeapons = true) {
        player = &engine.createObject("Player");
        player->setActive(false);
        player->addBehaviour<PlayerController>();
        if (withHealth) player->addBehaviour<PlayerDamageManager>();
        if (withAlarm) player->addBehaviour<Alarm::WeaponAlarm>();
        if (withWeapons) {
            weapons = &player->addBehaviour<WeaponController>();
            // The gun is added before the rockets, which makes it the weapon selected at the start
            // and SwitchWeaponUp the step to the rockets.
            auto& gun = launcher(*player);
            gun.WeaponType = WeaponType::WeaponMinigun;
            gun.FireRate = 0;
            auto& rockets = launcher(*player);
            rockets.WeaponType = WeaponType::WeaponRocket;
            rockets.Ammo = 3;
            rockets.AmmoMax = 4;
            rockets.FireRate = 0;
            rockets.ReloadTime = 1;
        }
        player->setActive(true);
        // One frame lets the player's parts start before SetPlayer has the HUD look them up.
        engine.frame(kFrame);
        hud->SetPlayer(player->getBehaviour<PlayerController>());
    }
};

TEST_F(HudTest, WeaponDisplayFollowsSwitchesAndTheMagazineEveryShot) {
    makePlayer();
    EXPECT_EQ(engine.find("HUD/Icon")->getBehaviour<sky::Sprite>()->sprite, "gun");
    EXPECT_EQ(textOf("Bullets"), "10/10");
    weapons->SwitchWeaponUp();
    EXPECT_EQ(engine.find("HUD/Icon")->getBehaviour<sky::Sprite>()->sprite, "rocket")
        << "WeaponRocket shows entry 3";
    EXPECT_EQ(textOf("Bullets"), "3/4");
    weapons->LaunchWeapon();
    // At fire rate 0 the next shot needs only a later time, so a frame after each launch is enough
    // to let the next one leave.
    engine.frame(kFrame);
    EXPECT_EQ(textOf("Bullets"), "2/4") << "the magazine counts the shot";
    for (int i = 0; i < 2; ++i) {
        weapons->LaunchWeapon();
        engine.frame(kFrame);
    }
    EXPECT_EQ(textOf("Bullets"), "0/4");
    // The third rocket empties the magazine and starts the 1 second reload, which 1.2 seconds
    // cover. The refill goes to AmmoMax, 4, not to the 3 rounds the launcher started with.
    for (float t = 0; t < 1.2f; t += kFrame)
        engine.frame(kFrame);
    EXPECT_EQ(textOf("Bullets"), "4/4") << "refilled by the reload";
    weapons->SwitchWeaponDown();
    EXPECT_EQ(textOf("Bullets"), "10/10") << "the gun's own magazine after a switch";
}

TEST_F(HudTest, ReloadBarFillsFromEmptyToFullDuringAReload) {
    makePlayer();
    weapons->SwitchWeaponUp();
    // Full is the resting state: the bar runs opposite to the launcher's ReloadingProcess, which
    // falls from 1 to 0 during a reload.
    EXPECT_FLOAT_EQ(fillOf("Reload"), 1);
    std::vector<float> fills;
    for (int i = 0; i < 3; ++i) {
        weapons->LaunchWeapon();
        engine.frame(kFrame);
    }
    engine.frame(kFrame); // the HUD may have drawn before the launcher noticed
    for (float t = 0; t < 1.2f; t += kFrame) {
        fills.push_back(fillOf("Reload"));
        engine.frame(kFrame);
    }
    EXPECT_LT(fills.front(), 0.05f);
    // Sorted allows equal neighbours, which the end needs: sampling goes on for about 0.2 seconds
    // after the reload, and the bar has to stay full.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_FLOAT_EQ(fills.back(), 1);
}

TEST_F(HudTest, HealthAndAlarmsShowWhatTheyHear) {
    makePlayer();
    EXPECT_EQ(textOf("Hp"), "100");
    // The message is handled at once and the HUD hears of the change, so text and bar are right
    // without a frame: 100 - 35 = 65, and 65 of 100 fills 0.65.
    player->sendMessage("ApplyDamage", 35);
    EXPECT_EQ(textOf("Hp"), "65");
    EXPECT_FLOAT_EQ(fillOf("HpBar"), 0.65f);
    auto* alarm = player->getBehaviour<Alarm::WeaponAlarm>();
    // SetUp created this object active, so finding it off shows that the HUD hides it while no
    // alarm is raised.
    EXPECT_FALSE(hud->EnemyRadarAlarm->activeSelf());
    auto& turret = engine.createObject("Turret");
    alarm->StartFollowPlayer(&turret);
    EXPECT_TRUE(hud->EnemyRadarAlarm->activeSelf());
    alarm->StartRocketFollowPlayer(&turret);
    EXPECT_TRUE(hud->RocketAlarm->activeSelf());
    alarm->CancelFollowPlayer(&turret);
    alarm->CancelRocketFollowPlayer(&turret);
    EXPECT_FALSE(hud->EnemyRadarAlarm->activeSelf());
    EXPECT_FALSE(hud->RocketAlarm->activeSelf());
    hud->DeletePlayer(player->getBehaviour<PlayerController>());
    alarm->StartFollowPlayer(&turret);
    EXPECT_FALSE(hud->EnemyRadarAlarm->activeSelf()) << "a deleted player is no longer heard";
}

TEST_F(HudTest, MissingPlayerPartsAreNamedInTheLog) {
    makePlayer(false, false, false);
    EXPECT_TRUE(logged("UIGameController:  WeaponController not found"));
    EXPECT_TRUE(logged("UIGameController:  PlayerDamageManager not found"));
    EXPECT_TRUE(logged("UIGameController: WeaponAlarm not found"));
}

struct RadarTest : CombatTest {
    Aerokit::Radar::RadarSystem* radar = nullptr;
    sky::SceneObject* player = nullptr;
    void SetUp() override {
        auto& display = engine.createObject("RadarDisplay");
        display.setActive(false);
        auto& bg = engine.createObject("Background", &display);
        bg.addBehaviour<sky::Sprite>().size = {100, 100};
        auto& root = engine.createObject("Root", &display);
        auto& point = engine.createObject("PointTemplate", &display);
        point.addBehaviour<sky::Sprite>();
        // The templates stay off so that they do not appear as markers themselves; the radar
        // switches its markers on and off separately.
        point.setActive(false);
        auto& arrow = engine.createObject("ArrowTemplate", &display);
        arrow.addBehaviour<sky::Sprite>();
        arrow.setActive(false);
        auto& cam = engine.createObject("RadarCamera", &display);
        // Only the camera component is off. Its object follows the display, so the RadarSystem
        // added to it below still runs.
        cam.addBehaviour<sky::Camera>().setEnabled(false);
        radar = &cam.addBehaviour<Aerokit::Radar::RadarSystem>();
        radar->RadarDistance = 100;
        radar->Backgroung = &bg;
        radar->Root = &root;
        radar->EnemyPoint = &point;
        radar->EnemyTarget = &arrow;
        radar->RadarTypeInfo = {{Aerokit::Radar::RadarTargetType::Simple, "dot", "arrow"},
                                {Aerokit::Radar::RadarTargetType::RocketTurrel, "turret", "turret_arrow"}};
        display.setActive(true);
        player = &engine.createObject("Player");
        player->addBehaviour<PlayerController>();
        radar->SetPlayer(player->getBehaviour<PlayerController>());
    }
    sky::SceneObject& item(const std::string& name, sky::Vec3 at, Aerokit::Radar::RadarTargetType type) {
        auto& o = engine.createObject(name);
        // Inactive until the type is set, because an active RadarItem registers itself with the
        // radar and its type decides the markers' pictures.
        o.setActive(false);
        o.transform().setPosition(at);
        o.addBehaviour<Aerokit::Radar::RadarItem>().TargetType = type;
        o.setActive(true);
        return o;
    }
    // Works only for an object the radar already tracks, so run a frame after creating an item and
    // do not ask for a destroyed one.
    const Aerokit::Radar::EnemyMap& markers(sky::SceneObject& o) { return radar->tracked(&o)->map; }
};

TEST_F(RadarTest, NearObjectsArePointsFarOnesArrowsTowardsThem) {
    auto& below = item("Below", {0, -30, 0}, Aerokit::Radar::RadarTargetType::Simple);
    auto& east = item("East", {500, 0, 0}, Aerokit::Radar::RadarTargetType::RocketTurrel);
    auto& north = item("North", {0, 0, 500}, Aerokit::Radar::RadarTargetType::Simple);
    run(3 * kFrame);
    EXPECT_TRUE(markers(below).EnemyPoint->activeSelf());
    EXPECT_FALSE(markers(below).EnemyArrow->activeSelf());
    // At 30 units the object is inside RadarDistance, 100, and so a point. Height does not shift
    // it on the map, which leaves it in the middle.
    sky::Vec3 p = markers(below).EnemyPoint->transform().localPosition();
    EXPECT_NEAR(p.x, 0, 0.5f) << "directly below is the centre";
    EXPECT_NEAR(p.y, 0, 0.5f);
    for (auto* o : {&east, &north}) {
        EXPECT_TRUE(markers(*o).EnemyArrow->activeSelf());
        EXPECT_FALSE(markers(*o).EnemyPoint->activeSelf());
    }
    auto screenAngle = [&](sky::SceneObject& o) {
        // The arrow points along its own up axis. With x given before y, atan2 measures from up:
        // (1, 0) gives 90 and (0, 1) gives 0.
        sky::Vec3 up = markers(o).EnemyArrow->transform().localRotation() * sky::Vec3(0, 1, 0);
        return std::atan2(up.x, up.y) * sky::math::kRad2Deg; // clockwise from up
    };
    EXPECT_NEAR(screenAngle(east), 90, 1) << "east of a north-facing player points right";
    EXPECT_NEAR(screenAngle(north), 0, 1);
    // The map turns with the player: the angle shown is the bearing less the player's heading, 90
    // - 90 = 0 for East and 0 - 90 = -90 for North.
    player->transform().setEulerAngles({0, 90, 0});
    run(2 * kFrame);
    EXPECT_NEAR(screenAngle(east), 0, 1) << "turned to face east, the arrow points ahead";
    EXPECT_NEAR(sky::math::wrapAngle(screenAngle(north)), -90, 1);
    EXPECT_EQ(markers(east).EnemyArrow->getBehaviour<sky::Sprite>()->sprite, "turret_arrow");
}

TEST_F(RadarTest, OneMarkerPairPerObjectFallbackPicturesAndCleanupOnDestroy) {
    auto& house = item("House", {10, 0, 10}, Aerokit::Radar::RadarTargetType::Building);
    engine.frame(kFrame);
    // The item has registered itself during the frame, so both overloads meet an object that is
    // already listed and must not add a second pair.
    radar->AddTarget(&house);
    radar->AddTarget(house.getBehaviour<Aerokit::Radar::RadarItem>());
    EXPECT_EQ(radar->EnemyList.size(), 1u);
    EXPECT_EQ(markers(house).EnemyPoint->getBehaviour<sky::Sprite>()->sprite, "dot")
        << "no Building entry: the first";
    // Taken before the destroy, because markers needs the house to be tracked. The references turn
    // false when the marker objects go.
    sky::Ref<sky::SceneObject> point = markers(house).EnemyPoint, arrow = markers(house).EnemyArrow;
    engine.destroy(house);
    engine.frame(kFrame);
    EXPECT_TRUE(radar->EnemyList.empty());
    EXPECT_FALSE(point);
    EXPECT_FALSE(arrow);
    // The radar sits below RadarDisplay and goes with it, so the radar pointer must not be used
    // after this call.
    radar->DeletePlayer(nullptr);
    EXPECT_FALSE(engine.find("RadarDisplay")) << "no player, no radar";
}

} // namespace
