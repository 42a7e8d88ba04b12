// SPDX-License-Identifier: MIT
// The play behaviour's lift-mode toggle.
#include "level_play/play.h"

#include "aircraft/controllers/follow_target_camera.h"
#include "level_play/hud_access.h"
#include "platform/engine.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

namespace {

void setCameraTarget(sky::SceneObject* cam, sky::SceneObject* target) {
    if (!cam) return;
    if (auto* follow = cam->getBehaviour<FollowTargetCamera>())
        follow->Target = sky::Ref<sky::SceneObject>(target);
}

} // namespace

void play::ParticlesOnOff() {
    if (!heli) return;
    sky::Transform* fx = heli->transform().find(currentBody == 1 ? "P2" : "P");
    SceneObject* wave = engine().find("WaveSound");
    if (fx && fx->sceneObject().activeSelf()) {
        fx->sceneObject().setActive(false);
        setCameraTarget(heliCam.get(), heli.get());
        // Whatever hangs in the beam is let go; the pick-up's own behaviour sinks it back
        // (a message, as the level's flow sits below the pick-ups that play in it).
        if (liftable) liftable->sendMessage("Drop");
        hud::stopSound(wave);
    } else {
        if (fx) fx->sceneObject().setActive(true);
        sky::Transform* camTarget = heli->transform().find("CamTarget");
        setCameraTarget(heliCam.get(), camTarget ? &camTarget->sceneObject() : heli.get());
        hud::playSound(wave);
    }
}

} // namespace skylift
