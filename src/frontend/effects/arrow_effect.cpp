// SPDX-License-Identifier: MIT
#include "frontend/effects/arrow_effect.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Starts a single linear ping-pong tween that takes the x scale to 0.98 and back, so no per-frame
// code is needed.
void ArrowEffect::start() {
    engine().tweens().scaleTo(
        sceneObject(), {{"x", 0.98f}, {"speed", 0.1f}, {"easeType", "linear"}, {"loopType", "pingPong"}});
}

SKY_CLASS(ArrowEffect, r) {}

} // namespace skylift
