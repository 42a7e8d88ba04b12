// SPDX-License-Identifier: MIT
#include "level_play/collision_script.h"

#include "level_play/craft_wreck.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

// Turns the helicopter's contacts into the end of the level. Triggers handle water and the finish,
// solid collisions handle obstacles and traffic, and both ignore contacts while the level is
// paused or decided. A crash or a finish sets `once`, settles the result with GameManager at once,
// and leaves the end screen to a delayed call into `play`. FalseOnce() lifts the block after 5
// seconds.
SKY_CLASS(CollisionScript, r) {
    r.field("once", &CollisionScript::once);
    r.field("blastPrefab", &CollisionScript::blastPrefab);
    r.field("splashPrefab", &CollisionScript::splashPrefab);
    r.field("lastCause", &CollisionScript::lastCause);
    r.field("finishDelay", &CollisionScript::finishDelay);
    r.op("CallGameOver", &CollisionScript::CallGameOver);
    r.op("CallLevelComplete", &CollisionScript::CallLevelComplete);
    r.op("FalseOnce", &CollisionScript::FalseOnce);
}

void CollisionScript::start() {
    once = false;
    blastPrefab = sky::Ref<sky::SceneObject>(engine().templates().load("BlastParticles"));
}

void CollisionScript::onTriggerEnter(sky::Collider& other) {
    if (once) return;
    GameManager& gm = GameManager::of(world());
    const sky::SceneObject& o = other.sceneObject();
    if (!gm.game_over && !gm.level_completed && !gm.pause && o.compareTag("Water")) crash(o);
    // `once` is tested again because crash() above may just have set it: one contact cannot both
    // lose and win.
    if (!once && !gm.level_completed && !gm.pause && !gm.game_over && o.compareTag("Finish")) {
        once = true;
        invoke("FalseOnce", 5);
        gm.winLevel(GameManager::Win::Finish);
        // A kinematic body is no longer moved by forces or gravity, so the craft stays put until
        // the end screen.
        if (auto* rb = getBehaviour<sky::Rigidbody>()) rb->setKinematic(true);
        if (play* p = GameManager::of(world()).playScript) p->HideControlles();
        // The level is already won and the controls are gone: bring up its end screen.
        invoke("CallLevelComplete", finishDelay);
    }
}

void CollisionScript::onCollisionEnter(const sky::Collision& collision) {
    GameManager& gm = GameManager::of(world());
    if (once || gm.game_over || gm.level_completed || gm.pause) return;
    if (!collision.sceneObject) return;
    if (collision.sceneObject->compareTag("gameover") || collision.sceneObject->compareTag("Traffic"))
        crash(*collision.sceneObject);
}

void CollisionScript::crash(const sky::SceneObject& hit) {
    sky::Engine& e = engine();
    e.log().info("crash into \"" + hit.path() + "\"");
    // Set first, so that further contacts of the falling craft do not start a second crash.
    once = true;
    invoke("FalseOnce", 5);
    GameManager::of(world()).loseLevel();
    const bool water = hit.compareTag("Water");
    // Only three tags lead here, so "obstacle" stands for "gameover".
    lastCause = water ? "water" : hit.compareTag("Traffic") ? "traffic" : "obstacle";
    // A scene without a "SplashSound" object falls back to the blast sound, even over water.
    sky::SceneObject* splashSound = water ? e.find("SplashSound") : nullptr;
    hud::playSound(splashSound ? splashSound : e.find("BlastSound"));
    // Water takes the craft with a splash; fire would read wrong there.
    if (water && !splashPrefab)
        splashPrefab = sky::Ref<sky::SceneObject>(e.templates().load("SplashParticles"));
    // The splash is loaded at the first water crash and kept; if it could not be loaded, the blast
    // takes its place.
    sky::SceneObject* burst = water && splashPrefab ? splashPrefab.get() : blastPrefab.get();
    if (burst) e.instantiate(*burst, transform().position(), sky::Quat(1, 0, 0, 0));
    // Optional: a craft without a CraftWreck crashes with the burst alone.
    if (auto* wreck = getBehaviour<CraftWreck>()) wreck->breakUp(water);
    e.device().vibrate();
    if (play* p = GameManager::of(world()).playScript) p->HideControlles();
    // Leaves 1.5 seconds to see the burst; this is well inside the 5 seconds of `once`, so no new
    // contact interferes before the end screen.
    invoke("CallGameOver", 1.5f);
}

void CollisionScript::CallGameOver() {
    if (play* p = GameManager::of(world()).playScript) p->GameOver();
}

void CollisionScript::CallLevelComplete() {
    if (play* p = GameManager::of(world()).playScript) p->levelComplete();
}

void CollisionScript::FalseOnce() {
    once = false;
}

} // namespace skylift
