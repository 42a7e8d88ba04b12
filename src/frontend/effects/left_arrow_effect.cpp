// SPDX-License-Identifier: MIT
#include "frontend/effects/left_arrow_effect.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Vec3;

// Works the target out once, from the position at start: an x of 1 gives 1.2, with z set to 0. The
// tween then runs there and back, 0.5 s each way.
void LeftArrowEffect::start() {
    Vec3 p = transform().position();
    engine().tweens().moveTo(sceneObject(), {{"position", Vec3(p.x + 0.2f, p.y, 0.f)},
                                             {"time", 0.5f},
                                             {"easeType", "easeOutSine"},
                                             {"loopType", "pingPong"}});
}

SKY_CLASS(LeftArrowEffect, r) {}

} // namespace skylift
