// SPDX-License-Identifier: MIT
#include "frontend/effects/button_effect.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Turns the object by 5 about z first, so that, from upright, the endless swing to -5 passes
// evenly to both sides.
void ButtonEffect::start() {
    transform().rotate(Vec3(0, 0, 5));
    engine().tweens().rotateTo(
        sceneObject(), {{"z", -5.f}, {"speed", 45.f}, {"easeType", "linear"}, {"loopType", "pingPong"}});
}

SKY_CLASS(ButtonEffect, r) {}

} // namespace skylift
