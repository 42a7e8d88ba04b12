// SPDX-License-Identifier: MIT
#include "aircraft/input_model/joy_controller.h"

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/tween/tweens.h"

// Animates a machine from h and v: while either is non-zero, update() keeps the sound playing and
// a rotation tween running, and when both are zero it stops the sound and pauses the tween. The
// sound source is optional; without one the machine moves silently.
void JoyController::start() {
    speed = 50;
    sky::SceneObject* o = engine().find("MachineSound");
    machineSound = o ? o->getBehaviour<sky::AudioSource>() : nullptr;
}

void JoyController::ensureSound() {
    sky::AudioSource* s = machineSound.get();
    // The check keeps a running sound from being started again every frame.
    if (s && !s->isPlaying()) s->play();
}

void JoyController::update() {
    sky::Tweens& tw = engine().tweens();
    if (h != 0) {
        ensureSound();
        // The target is 7200 degrees, twenty full turns, so the machine goes on spinning while h
        // is held. The sign of h picks the direction.
        tw.rotateTo(sceneObject(), {{"y", h > 0 ? 7200.f : -7200.f},
                                    {"speed", 80.f},
                                    {"islocal", true},
                                    {"easetype", std::string("linear")}});
        // Needed because the idle branch below and onDisable pause this object's tweens.
        tw.resume(sceneObject());
    }
    if (v != 0) {
        ensureSound();
        tw.rotateTo(sceneObject(), {{"z", v > 0 ? 36.f : -36.f},
                                    {"speed", 35.f},
                                    {"islocal", true},
                                    {"easetype", std::string("linear")}});
        tw.resume(sceneObject());
    }
    if (h == 0 && v == 0) {
        if (sky::AudioSource* s = machineSound.get()) s->stop();
        tw.pause(sceneObject());
    }
}

void JoyController::onDisable() {
    // Puts the machine back to its rest pose, whatever angle the tween had reached.
    transform().setLocalEulerAngles(sky::Vec3(0, -90, 0));
    engine().tweens().pause(sceneObject());
}

SKY_CLASS(JoyController, r) {
    r.field("h", &JoyController::h);
    r.field("v", &JoyController::v);
    r.field("speed", &JoyController::speed);
    r.field("maker", &JoyController::maker);
}
