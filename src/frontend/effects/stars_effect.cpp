// SPDX-License-Identifier: MIT
#include "frontend/effects/stars_effect.h"

#include "platform/engine.h"

namespace skylift {

// Waits 0.8 s and scales to 1 in 0.2 s; the end of the tween calls PlayParticles() by name, which
// activates the first child. A hide time of 0 sets no timer.
StarsEffect::StarsEffect() : PopIn(sky::Vec3(1.f), 0.2f, 0.8f, "easeOutExpo", 0.f, true, "PlayParticles") {}

void StarsEffect::PlayParticles() {
    if (sceneObject().transform().childCount() > 0)
        sceneObject().transform().child(0)->sceneObject().setActive(true);
}

SKY_CLASS(StarsEffect, r) {
    r.op("PlayParticles", &StarsEffect::PlayParticles);
    r.base<PopIn>();
}

} // namespace skylift
