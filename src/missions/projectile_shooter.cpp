// SPDX-License-Identifier: MIT
#include "missions/projectile_shooter.h"

#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/effects/particle_system.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/waypoint_path_mover.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

// Runs an enemy gunner as a cycle of update and timed calls. In range, update aims and calls
// StartShooting; a following update fires, and StopShooting and then FalseOnce end the cycle so
// that the next can begin. The flag once tells that the craft is in range now, checkChase that it
// has been in range before, and ikVari that a cycle is running.
SKY_CLASS(projectileShooter, r) {
    r.field("gun", &projectileShooter::gun);
    r.field("shooting", &projectileShooter::shooting);
    r.field("startNow", &projectileShooter::startNow);
    r.field("checkChase", &projectileShooter::checkChase);
    r.field("once", &projectileShooter::once);
    r.field("ikVari", &projectileShooter::ikVari);
    r.field("dist", &projectileShooter::dist);
    r.op("StartShooting", &projectileShooter::StartShooting);
    r.op("StopShooting", &projectileShooter::StopShooting);
    r.op("FalseOnce", &projectileShooter::FalseOnce);
    r.op("FalseMuzzleFlash", &projectileShooter::FalseMuzzleFlash);
}

void projectileShooter::start() {
    once = ikVari = shooting = false;
    Prefab = sky::Ref<sky::SceneObject>(engine().templates().load("Projectile"));
    if (!gun)
        engine().log().warning("projectileShooter: " + sceneObject().path() +
                               " has no gun; it aims but cannot fire");
}

// Warns the first time the animator is missing and returns null each time, so callers skip the
// pose and carry on shooting.
sky::Animator* projectileShooter::animator() {
    auto* a = getBehaviour<sky::Animator>();
    if (!a && !warnedAnimator_) {
        engine().log().warning("projectileShooter: " + sceneObject().path() +
                               " has no animator; it shoots without its poses");
        warnedAnimator_ = true;
    }
    return a;
}

sky::SceneObject* projectileShooter::muzzleFlash() const {
    if (!gun) return nullptr;
    sky::Transform* t = gun->transform().find("MuzzleFlash");
    return t ? &t->sceneObject() : nullptr;
}

void projectileShooter::update() {
    play* p = GameManager::of(world()).playScript;
    if (!p || !p->levelStarted || !p->heli) return;
    sky::SceneObject& heli = *p->heli;
    dist = glm::length(heli.transform().position() - transform().position());

    // startNow counts as in range at whatever distance.
    if (dist <= kRange || startNow) {
        checkChase = once = true;
    } else {
        once = false;
        // checkChase is not cleared here, so a group shown again while the craft is still out of
        // range is put away at once.
        if (checkChase) {
            // The craft got away: the group climbs back in and the pursuer drives on.
            sky::Transform* holder = transform().parent();
            sky::Transform* carrier = holder ? holder->parent() : nullptr;
            // The agent sits two levels up, on the parent of the group that holds this gunner. It
            // is enabled before the group, and this gunner with it, is switched off.
            if (carrier)
                if (auto* agent = carrier->sceneObject().getBehaviour<sky::NavMeshAgent>())
                    agent->setEnabled(true);
            if (holder) holder->sceneObject().setActive(false);
            return;
        }
    }

    // Stands ahead of the aiming step, so a shot requested there is fired in a later update, not
    // in the same one.
    if (shooting) fire(heli);

    if (once) {
        if (!ikVari) {
            ikVari = true;
            // The figure turns to face the craft upright and its gun takes the aim: a
            // whole figure pitched at a craft overhead would lie on its back.
            sky::Vec3 to = heli.transform().position() - transform().position();
            // A craft straight overhead gives no heading, so the figure keeps the one it has.
            // Otherwise the yaw comes from the horizontal offset: a craft due +x gives 90 degrees,
            // one due +z gives 0.
            if (glm::length(sky::Vec2(to.x, to.z)) > 1e-4f)
                transform().setRotation(sky::math::euler(0, std::atan2(to.x, to.z) * sky::math::kRad2Deg, 0));
            if (gun) gun->transform().lookAt(heli.transform());
            if (sky::Animator* a = animator()) a->setBool("GunPlay", true);
            StartShooting();
        }
    } else if (!ikVari) {
        sky::Transform* holder = transform().parent();
        if (auto* mover = holder ? holder->sceneObject().getBehaviour<sky::WaypointPathMover>() : nullptr) {
            transform().setLocalRotation(sky::Quat(1, 0, 0, 0));
            if (gun) gun->transform().setLocalRotation(sky::Quat(1, 0, 0, 0));
            mover->Resume();
            if (sky::Animator* a = animator()) a->setBool("GunPlay", false);
        }
    }
}

void projectileShooter::fire(sky::SceneObject& heli) {
    sky::Engine& e = engine();
    if (gun) {
        const sky::Vec3 from = gun->transform().position(), along = gun->transform().forward();
        sky::RaycastHit hit;
        // The ray decides the hit, and it counts when the first thing struck belongs to the craft;
        // anything in between takes the shot. A hit lowers the bar by kDamage, for example from 1
        // to 0.99.
        if (e.physics().raycast(from, along, hit, kReach) && hit.root == &heli.transform()) {
            if (sky::SceneObject* fx = e.find("BulletHitEffect"))
                if (auto* ps = fx->getBehaviour<sky::ParticleSystem>()) {
                    fx->transform().setPosition(hit.point);
                    ps->play();
                }
            if (play* p = GameManager::of(world()).playScript)
                if (sky::SceneObject* bar = p->UFOfilling.get())
                    hud::setClip(bar, 0, 0, hud::clipWidth(bar) - kDamage, 1);
        }
        // The projectile leaves along the ray's line whether or not the ray hit. At 80 per second
        // for 3 seconds it covers up to about 240.
        if (Prefab) {
            sky::SceneObject& shot = e.instantiate(*Prefab, from, gun->transform().rotation());
            projectile = sky::Ref<sky::SceneObject>(&shot);
            if (auto* rb = shot.getBehaviour<sky::Rigidbody>()) rb->setVelocity(along * kProjectileSpeed);
            // Shots leave the scene on their own, so a long level does not pile them up.
            e.destroy(shot, kProjectileLife);
        }
    }
    // Cleared even without a gun, so each StartShooting leads to one call of fire at most.
    shooting = false;
}

// Opens a cycle: the muzzle flash goes out after 0.05 s and StopShooting follows after 0.2 s.
void projectileShooter::StartShooting() {
    shooting = true;
    if (sky::SceneObject* flash = muzzleFlash()) flash->setActive(true);
    invoke("FalseMuzzleFlash", 0.05f);
    if (sky::Animator* a = animator()) a->setTrigger("Shoot");
    if (sky::SceneObject* s = engine().find("EnemyBulletSound"))
        if (auto* src = s->getBehaviour<sky::AudioSource>()) src->play();
    invoke("StopShooting", 0.2f);
}

void projectileShooter::StopShooting() {
    shooting = false;
    // Two more seconds pass before ikVari is released, which makes the cycle 0.2 + 2 = 2.2 s plus
    // the wait for the next update.
    invoke("FalseOnce", 2);
}

void projectileShooter::FalseOnce() {
    ikVari = false;
}

void projectileShooter::FalseMuzzleFlash() {
    if (sky::SceneObject* flash = muzzleFlash()) flash->setActive(false);
}

} // namespace skylift
