// SPDX-License-Identifier: MIT
#include "frontend/effects/pop_in.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

// Each enable starts the scale tween and, if hideAfter_ is positive, a timer that deactivates the
// object. Hiding it cancels that timer and, with resetOnHide_, returns the scale to zero for the
// next showing.
void PopIn::onEnable() {
    sky::Hash h{{"scale", to_},
                {"time", time_},
                {"delay", delay_},
                {"islocal", true},
                {"easetype", std::string(ease_)}};
    if (onComplete_) {
        h.set("oncomplete", std::string(onComplete_));
        h.set("oncompletetarget", &sceneObject());
    }
    engine().tweens().scaleTo(sceneObject(), h);
    if (hideAfter_ > 0) invoke("FalseThis", hideAfter_);
}

void PopIn::onDisable() {
    // The hide timer belongs to the showing that started it.
    if (hideAfter_ > 0) cancelInvoke("FalseThis");
    if (!resetOnHide_) return;
    // Stopped before the reset, or a tween still running could overwrite the zero scale.
    engine().tweens().stop(sceneObject());
    transform().setLocalScale(sky::Vec3(0));
}

void PopIn::FalseThis() {
    sceneObject().setActive(false);
}

SKY_CLASS(PopIn, r) {
    r.op("FalseThis", &PopIn::FalseThis);
}

} // namespace skylift
