// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "aircraft/weapons/weapon_controller.h"
#include "aircraft/weapons/weapon_launcher.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_options.h"

namespace combat_test {

struct CombatTest : testing::Test {
    sky::Engine engine{testsupport::quietOptions("skylift-combat-cfg")};
    static constexpr float kFrame = 1.f / 60;

    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame)
            engine.frame(kFrame);
    }
    bool logged(const std::string& text) { return engine.log().contains(text); }

    // A projectile template: a trigger ball with a mover and a damage behaviour.
    sky::SceneObject* defineBullet(const std::string& name, sky::Json mover = {{"class", "MoverBullet"}},
                                   sky::Json damage = {{"class", "Damage"}},
                                   const std::string& tag = "Projectile") {
        sky::Json behaviours = sky::Json::array();
        behaviours.push_back({{"class", "Rigidbody"}, {"fields", {{"useGravity", false}, {"mass", 0.1}}}});
        behaviours.push_back(
            {{"class", "SphereCollider"}, {"fields", {{"radius", 0.5}, {"isTrigger", true}}}});
        if (!mover.is_null()) behaviours.push_back(mover);
        if (!damage.is_null()) behaviours.push_back(damage);
        sky::Json doc = {{"name", name}, {"tag", tag}, {"layer", 12}, {"behaviours", behaviours}};
        return engine.templates().define(name, doc);
    }

    // A launcher on its own vehicle root, set up before it wakes.
    Aerokit::Weapons::WeaponLauncher& launcher(sky::SceneObject& vehicle, const std::string& missile = "") {
        sky::SceneObject& o = engine.createObject("Launcher", &vehicle);
        auto& l = o.addBehaviour<Aerokit::Weapons::WeaponLauncher>();
        l.Missile = missile;
        return l;
    }

    // A target: a box with a collider and, when hp > 0, a damage manager.
    sky::SceneObject& target(const std::string& name, sky::Vec3 at, const std::string& tag = "Enemy",
                             int hp = 0);
};

} // namespace combat_test
