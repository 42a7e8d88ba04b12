// SPDX-License-Identifier: MIT
#include "frontend/effects/loop_rotate.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Starts two linear tweens on the same object, one for z and one for x, both 5 s long and with no
// loop type.
void LoopRotate::start() {
    engine().tweens().rotateTo(sceneObject(), {{"z", -180.f}, {"time", 5.f}, {"easeType", "linear"}});
    engine().tweens().rotateTo(sceneObject(), {{"x", -1080.f}, {"time", 5.f}, {"easeType", "linear"}});
}

SKY_CLASS(LoopRotate, r) {}

} // namespace skylift
